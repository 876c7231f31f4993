#pragma once
#include <gtest/gtest.h>
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/dialog_runner.h"
#include "app/save_filter_choice.h"
#include "support/scripted_prompts.h"

// Scripted answers for message boxes, file dialogs and modal dialogs. A modal dialog is
// shown without a modal loop (so its show event, and with it its activation handler, runs),
// handed to the scripted step, which works its real widgets and returns the result;
// the dialog is hidden afterwards.
class ScriptedDialogs : public ScriptedPrompts, public DialogRunner, public SaveFilterChoice {
 public:
  using Step = std::function<int(QDialog& dialog)>;
  ~ScriptedDialogs() override;

  // The next save dialog is confirmed with this entry of its filter in force (0 the first);
  // the one after it with the first again.
  void ChooseSaveFilter(int entry) { nextSaveFilter_ = entry; }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  int LastSaveFilter() const override { return lastSaveFilter_; }

  // The next modal dialog is handed to step; its result is what Exec returns.
  void ExpectDialog(Step step);
  int Exec(QDialog& dialog) override;

  size_t PendingDialogs() const { return expectedDialogs_.size(); }
  int dialogsShown = 0;

 private:
  std::deque<Step> expectedDialogs_;
  int nextSaveFilter_ = 0;
  int lastSaveFilter_ = 0;
};

// Finds a child by objectName and fails the test when it is missing.
template <typename T>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) ADD_FAILURE() << "no child named " << name;
  return child;
}
