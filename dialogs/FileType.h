#pragma once
#include <QDialog>

#include "settings/updreg.h"

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits the pieces' name ending. When the dialog is accepted the ending has been written to
// the setting "AddedFileType" (".Slivved_" for an empty text); any other way of closing it
// writes nothing. The caller reads the setting afterwards either way.
class TFrmFileType : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmFileType(Prompts& prompts, QWidget* parent = nullptr);

  QLabel* lblFtype;
  QLineEdit* txtFtype;
  QPushButton* OkBtn;

  void OnActivate();
  void OnChange();
  void OkBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Prompts& prompts_;
  UpdReg store_;
};
