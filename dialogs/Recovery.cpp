#include "dialogs/Recovery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/dialog_support.h"
#include "dialogs/percent_box.h"
#include "dialogs/up_down.h"
#include "engine/recovery_split.h"
#include "settings/updreg.h"
#include "texts/filled_text.h"

namespace {

// The recovery dialog keeps a settings store of its own, alive as long as the program.
UpdReg RecoveryReg;

// A share with one decimal below 10 %, whole percent above, in the language's decimal mark.
std::string ShareText(double percent) {
  const bool small = percent < 10;
  std::string text = QString::number(percent, 'f', small ? 1 : 0).toStdString();
  if (small) text.replace(text.size() - 2, 1, Text(kTextDecimalMark));
  return text;
}

}  // namespace

TRecovery::TRecovery(QWidget* parent) : QDialog(parent) {
  setObjectName("Recovery");

  lblRebuild = new QLabel(this);
  lblRebuild->setObjectName("lblRebuild");
  txtPieces = new QLineEdit(this);
  txtPieces->setObjectName("txtPieces");
  txtPieces->setAlignment(Qt::AlignRight);
  txtPieces->setFixedWidth(std::max(26, txtPieces->fontMetrics().horizontalAdvance("1000") + 10));
  udPieces = new UpDown(txtPieces, 0, kMostPieces, this);
  udPieces->setObjectName("udPieces");
  lblFiles = new QLabel(this);
  lblFiles->setObjectName("lblFiles");
  lblShare = new QLabel(this);
  lblShare->setObjectName("lblShare");

  OkButton = new QPushButton(this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName("CancelButton");

  connect(txtPieces, &QLineEdit::textChanged, this, &TRecovery::txtPiecesChange);
  connect(OkButton, &QPushButton::clicked, this, &TRecovery::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // One sentence: "Rebuild up to [R] lost or damaged smaller files", the space beside it.
  auto* sentence = new QHBoxLayout;
  sentence->addWidget(lblRebuild);
  sentence->addWidget(txtPieces);
  sentence->addWidget(udPieces);
  sentence->addWidget(lblFiles);
  sentence->addWidget(lblShare);
  sentence->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(sentence);
  layout->addSpacing(6);
  layout->addLayout(ButtonRow(OkButton, CancelButton));
}

void TRecovery::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TRecovery::OnActivate() {
  setWindowTitle(TextQ(kTextRecoveryFiles));
  lblRebuild->setText(TextQ(kTextRebuildUpTo));
  lblFiles->setText(TextQ(kTextLostOrDamagedFiles));
  OkButton->setText(TextQ(kTextSave));
  CancelButton->setText(TextQ(kTextCancel));
  RecoveryReg.ReadIntValue(RecoveryReg.KeyRecovery, "RecoveryPieces", DialogPieces, 0);
  if (DialogPieces < 0 || DialogPieces > kMostPieces) DialogPieces = 0;
  EnteredPieces = DialogPieces;
  txtPieces->setText(QString::number(DialogPieces));
  ShowShare();
}

void TRecovery::txtPiecesChange() {
  EnteredPieces = PercentInBox(txtPieces->text().toStdString(), 0, kMostPieces, 0);
  const QString text = QString::number(EnteredPieces);
  // Written back only when it differs, so the cursor stays where the user is typing.
  if (txtPieces->text() != text) txtPieces->setText(text);
  ShowShare();
}

void TRecovery::ShowShare() {
  if (EnteredPieces == 0) {
    lblShare->clear();
    return;
  }
  const double share = RecoveryShare(pieceSizes_, EnteredPieces);
  lblShare->setText(share < 0
                        ? TextQ(kTextRecoveryShareUnknown)
                        : QString::fromUtf8(FilledText(kTextRecoveryShare, ShareText(share))));
}

void TRecovery::OkButtonClick() {
  DialogPieces = EnteredPieces;
  RecoveryReg.WriteIntValue(RecoveryReg.KeyRecovery, "RecoveryPieces", DialogPieces);
  accept();
}
