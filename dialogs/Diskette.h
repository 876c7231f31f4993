#pragma once
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

// Asks how many diskettes or files a series has when they cannot be counted on disk.
// After the dialog is accepted, the count it was given (DiskCount) holds the number
// (1..32760); any other way of closing it leaves the count as it was. The box keeps the last
// number between showings.
class TfrmDisk : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDisk(int32_t& diskCount, QWidget* parent = nullptr);

  QLabel* ChooseDiskNr;
  QLineEdit* txtNr;
  UpDown* UpDown1;
  QPushButton* OKBtn;

  void OnActivate();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int32_t& diskCount_;
};
