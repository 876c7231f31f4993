#pragma once
#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Switches extraction and appending and edits the extraction range. Save copies the dialog's
// values into SplitOffset, SplitLength, SplitLimit, ExtractOn and AppendOn and accepts;
// Cancel changes nothing. The caller reads those globals afterwards.
class TfrmExtract : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmExtract(QWidget* parent = nullptr);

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
};
