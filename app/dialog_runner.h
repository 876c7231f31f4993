#pragma once

class QDialog;

// Shows a modal dialog and returns its result (QDialog::Accepted or Rejected). The window
// uses QDialog::exec; tests answer from a script, so no test waits on a real modal dialog.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  virtual int Exec(QDialog& dialog) = 0;
};
