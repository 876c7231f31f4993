#pragma once
#include <QDialog>
#include <cstdint>

#include "dialogs/list_box.h"
#include "settings/updreg.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The base size editor. Every button writes the settings at once; there is no OK or Cancel,
// the dialog is left with its close box. The caller reloads the table afterwards.
class TFrmBaseSize : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmBaseSize(QWidget* parent = nullptr);

  QLabel* lblList;
  ListBox* ListBox1;
  QLabel* lblDescription;
  QLineEdit* txtDescription;
  QLabel* lblSize;
  QLineEdit* txtSize;
  QPushButton* UpdateBtn;
  QPushButton* DeleteBtn;
  QPushButton* NewBtn;

  void OnActivate();
  void ListBox1Click();
  void txtDescriptionChange();
  void txtSizeChange();
  void UpdateBtnClick();
  void NewBtnClick();
  void DeleteBtnClick();
  void ReloadBaseSizeList();

  int32_t EditRow = -1;  // the row clicked last, -1 for none
  int32_t RowCount = 0;  // as read from the settings

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void EditChanged();

  UpdReg updReg_;
};
