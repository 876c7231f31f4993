#pragma once
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <string>

#include "gui_support/scripted_dialogs.h"
#include "settings/updreg.h"
#include "support/temp_dir.h"
#include "texts/help.h"

// A fresh settings file and folder, the text table filled as at start-up, English.
class DialogTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    savedLanguage_ = CurrentLanguage;
    CurrentLanguage = 0;
    Help().FillTexts(".Slivved_");
  }
  void TearDown() override {
    CurrentLanguage = savedLanguage_;
    TempDirTest::TearDown();
  }

  int32_t StoredInt(const std::string& subkey, const std::string& name, int32_t fallback) {
    int32_t value = 0;
    store.ReadIntValue(subkey, name, value, fallback);
    return value;
  }
  std::string SettingsText() const { return ReadWholeFile(SettingsPath()); }

  UpdReg store;
  ScriptedDialogs dialogs;

 private:
  int32_t savedLanguage_ = 0;
};

// Types text into a box as key presses, each landing where the box's cursor is.
inline void Type(QLineEdit* box, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
  }
}

inline void PressKey(QLineEdit* box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
}

// Selects everything in the box and types over it, as a user replacing a number does.
inline void TypeOver(QLineEdit* box, const QString& text) {
  box->selectAll();
  if (text.isEmpty()) {
    PressKey(box, Qt::Key_Backspace);
    return;
  }
  Type(box, text);
}

// Replaces the box's text in one edit, as pasting does.
inline void PasteOver(QLineEdit* box, const QString& text) {
  box->selectAll();
  box->insert(text);
}

inline QString Q(const std::string& text) {
  return QString::fromUtf8(text);
}
