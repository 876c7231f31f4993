/*
 * Runs the scripted answers: modal dialogs take the queued steps in order, and each save dialog
 * records which filter entry was chosen for it.
 */
#include "gui_support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

ScriptedDialogs::~ScriptedDialogs() {
  EXPECT_EQ(expectedDialogs_.size(), 0u) << "scripted dialogs were not shown";
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  lastSaveFilter_ = nextSaveFilter_;
  nextSaveFilter_ = 0;
  return ScriptedPrompts::SaveFile(request);
}

void ScriptedDialogs::ExpectDialog(Step step) {
  expectedDialogs_.push_back(std::move(step));
}

int ScriptedDialogs::Exec(QDialog& dialog) {
  ++dialogsShown;
  if (expectedDialogs_.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << dialog.objectName().toStdString();
    return QDialog::Rejected;
  }
  Step step = std::move(expectedDialogs_.front());
  expectedDialogs_.pop_front();
  // Clears any result left from an earlier showing, so a step that reads the dialog's result sees
  // Rejected until it accepts.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  QCoreApplication::processEvents();
  const int result = step(dialog);
  dialog.hide();
  return result;
}
