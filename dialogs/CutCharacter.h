#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "settings/updreg.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDown;

// Chooses the character after which every piece but the last ends. Save writes "Enabled",
// "Ascii" and "KeyBtn" in the subkey "SlivvAtSpecChar"; Cancel writes nothing. The caller
// reads the three settings afterwards either way.
//
// The character box shows one character: code n (0..255) appears as the Latin-1 character n
// (code 0 as an empty box), and a typed character counts by its Unicode value, so é is 233.
// A character beyond 255 has no code here and reads as 0.
class TfrmCutChar : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCutChar(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QRadioButton* rb1;
  QRadioButton* rb2;
  QRadioButton* rb3;
  QRadioButton* rb4;
  QRadioButton* rb5;
  QRadioButton* rb6;
  QLineEdit* txtText;
  QLineEdit* txtAscii;
  UpDown* udAscii;
  QRadioButton* rbOn;
  QRadioButton* rbOff;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  UpdReg CutStore;
  bool DlgCutEnabled = false;
  int32_t DlgCutAscii = 10;
  int32_t DlgCutKeyBtn = 3;

  void OnActivate();
  void RefreshChoice();
  void txtTextChange();
  void txtAsciiChange();
  void btnOkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QRadioButton*, 6> Choices() const { return {rb1, rb2, rb3, rb4, rb5, rb6}; }
  int32_t CheckedChoice() const;
};
