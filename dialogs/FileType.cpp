/*
 * Edits the ending added to piece names, stored as the text value AddedFileType. Each showing
 * loads the stored ending, or a default, into the box. Every change of the box is checked for
 * forbidden characters; a hit warns and disables OK until the text has none. OK writes the ending,
 * using the default for an empty box.
 */
#include "dialogs/FileType.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "engine/prompts.h"
#include "naming/naming.h"

namespace {
constexpr const char* kEndingValue = "AddedFileType";
}  // namespace

TFrmFileType::TFrmFileType(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName("FrmFileType");

  lblFtype = new QLabel(this);
  lblFtype->setObjectName("lblFtype");
  txtFtype = new QLineEdit(this);
  txtFtype->setObjectName("txtFtype");

  auto* buttons = new QDialogButtonBox(this);
  OkBtn = buttons->addButton(QDialogButtonBox::Ok);
  OkBtn->setObjectName("OkBtn");
  // Reacts to typing and to the text the dialog puts in itself.
  connect(txtFtype, &QLineEdit::textChanged, this, &TFrmFileType::OnChange);
  connect(OkBtn, &QPushButton::clicked, this, &TFrmFileType::OkBtnClick);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(lblFtype);
  layout->addWidget(txtFtype);
  layout->addWidget(buttons);
  txtFtype->setMinimumWidth(320);
}

void TFrmFileType::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TFrmFileType::OnActivate() {
  setWindowTitle(TextQ(kTextChangeEnding));
  std::string ending;
  store_.ReadTextValue(store_.KeyAddedFileType, kEndingValue, ending, kDefaultEnding);
  // This write already runs OnChange, so a stored ending with a forbidden character warns as soon
  // as the dialog is shown.
  txtFtype->setText(QString::fromUtf8(ending));
  lblFtype->setText(TextQ(kTextChooseNewEnding));
}

void TFrmFileType::OnChange() {
  if (HasForbiddenEndingCharacter(txtFtype->text().toStdString())) {
    // The warning appears on every change that still holds a forbidden character, not only on the
    // first.
    prompts_.MessageBox(Text(kTextForbiddenCharacters) + ForbiddenCharacterList(),
                        Text(kTextInvalidCharacter), Buttons::Ok, Icon::Exclamation);
    OkBtn->setEnabled(false);
  } else {
    OkBtn->setEnabled(true);
  }
}

void TFrmFileType::OkBtnClick() {
  std::string ending = txtFtype->text().toStdString();
  // An empty box stores the default ending, never an empty one.
  if (ending.empty()) ending = kDefaultEnding;
  store_.WriteTextValue(store_.KeyAddedFileType, kEndingValue, ending);
  accept();
}
