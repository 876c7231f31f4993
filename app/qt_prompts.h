#pragma once
#include <QFileDialog>
#include <QString>
#include <string>

#include "app/dialog_runner.h"
#include "app/save_filter_choice.h"
#include "engine/prompts.h"

// The real dialogs: Qt message boxes, file dialogs and modal dialogs. Boxes and file
// dialogs open over the main window (see box_owner.h).
class QMessageBox;

class QtPrompts : public Prompts, public DialogRunner, public SaveFilterChoice {
 public:
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;
  int Exec(QDialog& dialog) override;
  int LastSaveFilter() const override { return lastSaveFilter_; }

 private:
  int lastSaveFilter_ = 0;
};

// "Description|pattern" (pairs may repeat) as Qt's "Description (pattern)" filters joined by
// ";;". The pattern is always added, also after a description that names it already, so that
// a dialog that hides the patterns shows the description whole; "*.*" becomes "*".
QString QtFileFilter(const std::string& filter);

// The real dialogs, set up but not shown.
void PrepareMessageBox(QMessageBox& box, const std::string& text, const std::string& caption,
                       Buttons buttons, Icon icon);
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                       QFileDialog::AcceptMode mode);
