#pragma once
#include <QString>
#include <string>

#include "app/dialog_runner.h"
#include "engine/prompts.h"

// The real dialogs: Qt message boxes, file dialogs and modal dialogs. Each is shown over
// the active window.
class QtPrompts : public Prompts, public DialogRunner {
 public:
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  int Exec(QDialog& dialog) override;
};

// "Description|pattern" (pairs may repeat) as Qt's "Description (pattern)" filters joined by
// ";;". A description that already ends with its pattern in parentheses is kept as it is.
QString QtFileFilter(const std::string& filter);
