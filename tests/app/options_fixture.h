#pragma once
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <string>

#include "app/commands_fixture.h"
#include "engine/convert.h"

// Clicks a button of a shown dialog and gives the result it closed with.
inline int Click(QDialog& dialog, QAbstractButton* button) {
  button->click();
  return dialog.result();
}

// Replaces the text of a box in one edit, as pasting does.
inline void PasteOver(QLineEdit* box, const QString& text) {
  box->selectAll();
  box->insert(text);
}

// A window started in the test's folder, with helpers that open a dialog through the menu
// and work its widgets.
class OptionsTest : public CommandsTest {
 protected:
  // Uses item; the dialog it shows must be of class Dialog and is handed to step, whose
  // result is the dialog's. Fails when no dialog, or another one, is shown.
  template <typename Dialog>
  void ThroughMenu(QAction* item, std::function<int(Dialog&)> step) {
    dialogs.ExpectDialog([step](QDialog& shown) {
      auto* dialog = qobject_cast<Dialog*>(&shown);
      if (dialog == nullptr) {
        ADD_FAILURE() << "unexpected dialog " << shown.objectName().toStdString();
        return static_cast<int>(QDialog::Rejected);
      }
      return step(*dialog);
    });
    Use(item);
    EXPECT_EQ(dialogs.PendingDialogs(), 0u)
        << "no dialog shown by " << item->objectName().toStdString();
  }
};
