/*
 * Asks for a number of disks in 1..32760 and, on OK, writes it into the caller's variable. That
 * variable is held by reference, so it must outlive the dialog. Each showing relabels the prompt
 * and selects the box's text; the box is not reset, so it keeps the last number.
 */
#include "dialogs/Diskette.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "dialogs/up_down.h"

namespace {
constexpr int kFewestDisks = 1;
constexpr int kMostDisks = 32760;
}  // namespace

TfrmDisk::TfrmDisk(int32_t& diskCount, QWidget* parent) : QDialog(parent), diskCount_(diskCount) {
  setObjectName("frmDisk");
  setWindowTitle("#");

  ChooseDiskNr = new QLabel(this);
  ChooseDiskNr->setObjectName("ChooseDiskNr");

  txtNr = new QLineEdit("1", this);
  txtNr->setObjectName("txtNr");
  txtNr->setFixedWidth(txtNr->fontMetrics().horizontalAdvance("000000") + 12);
  txtNr->setAlignment(Qt::AlignRight);

  // The arrows keep the box within kFewestDisks..kMostDisks.
  UpDown1 = new UpDown(txtNr, kFewestDisks, kMostDisks, this);
  UpDown1->setObjectName("UpDown1");

  auto* buttons = new QDialogButtonBox(this);
  OKBtn = buttons->addButton(QDialogButtonBox::Ok);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setCursor(Qt::PointingHandCursor);
  connect(OKBtn, &QPushButton::clicked, this, &TfrmDisk::OKBtnClick);

  auto* numberRow = new QHBoxLayout;
  numberRow->setSpacing(0);
  numberRow->addWidget(txtNr);
  numberRow->addWidget(UpDown1);
  numberRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(ChooseDiskNr);
  layout->addLayout(numberRow);
  layout->addWidget(buttons);
  ChooseDiskNr->setMinimumWidth(220);
}

void TfrmDisk::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TfrmDisk::OnActivate() {
  ChooseDiskNr->setText(TextQ(kTextEnterNumberOfDisks));
  // With the text selected, the first keystroke replaces the old number.
  txtNr->setFocus();
  txtNr->selectAll();
}

void TfrmDisk::OKBtnClick() {
  // The count comes from the arrow control's position, not from the raw text.
  diskCount_ = static_cast<int32_t>(UpDown1->Position());
  // What the user typed may lie outside the range; the box keeps the number that was used.
  UpDown1->SetPosition(diskCount_);
  accept();
}
