#pragma once
#include <QDialog>
#include <cstdint>

#include "engine/convert.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Switches extraction and appending and edits the extraction range of the big file, which
// holds SplitLimit bytes. Save copies the dialog's values into the range it was given and
// accepts; Cancel changes nothing.
class TfrmExtract : public QDialog {
  Q_OBJECT

 public:
  TfrmExtract(TransferRange& range, const int64_t& splitLimit, QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* edtSkip;
  QLabel* Label3;
  QLineEdit* edtExtract;
  QRadioButton* rbActivate;
  QRadioButton* rbDeactivate;
  QGroupBox* GroupBox2;
  QLabel* Label4;
  QRadioButton* rbAppend;
  QRadioButton* rbNotAppend;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

  int64_t DlgOffset = 0;
  int64_t DlgLength = 0;
  int64_t DlgLimit = 0;
  bool DlgExtractOn = false;
  bool DlgAppendOn = false;
  // Set while a change of a box comes from the user; the dialog clears it around its own
  // writes so that they are not checked again.
  bool EditArmed = false;

  void OnActivate();
  void rbActivateClick();
  void rbDeactivateClick();
  void rbAppendClick();
  void rbNotAppendClick();
  void edtSkipChange();
  void edtExtractChange();
  void RecheckRange();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void WriteBox(QLineEdit* box, int64_t number);

  TransferRange& range_;
  const int64_t& splitLimit_;
};
