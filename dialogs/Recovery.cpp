#include "dialogs/Recovery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/dialog_support.h"
#include "dialogs/percent_box.h"
#include "dialogs/screen_room.h"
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

  // One sentence: "Rebuild up to [R] lost or damaged smaller files", the space beside it,
  // or on the line below where the screen has no room for both on one line.
  sentence_ = new QHBoxLayout;
  sentence_->addWidget(lblRebuild);
  sentence_->addWidget(txtPieces);
  sentence_->addWidget(udPieces);
  sentence_->addWidget(lblFiles);
  sentence_->addWidget(lblShare);
  sentence_->addStretch(1);
  shareLine_ = new QHBoxLayout;
  shareLine_->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(sentence_);
  layout->addLayout(shareLine_);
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
  // The dialog is centred over the window as it opens; a share that appeared later would
  // widen it to the right only, and could push its buttons off the screen. Measured as the
  // label measures itself.
  int widest = 0;
  for (int32_t pieces = 1; pieces <= kMostPieces; ++pieces) {
    lblShare->setText(ShareFor(pieces));
    widest = std::max(widest, lblShare->sizeHint().width());
  }
  lblShare->setMinimumWidth(widest);
  PutShareBeside(true);
  FitToTexts(this);
  if (width() > RoomOnScreen(*this).width) PutShareBeside(false);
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

QString TRecovery::ShareFor(int32_t pieces) const {
  if (pieces == 0) return {};
  const double share = RecoveryShare(pieceSizes_, pieces);
  return share < 0 ? TextQ(kTextRecoveryShareUnknown)
                   : QString::fromUtf8(FilledText(kTextRecoveryShare, ShareText(share)));
}

void TRecovery::PutShareBeside(bool beside) {
  QHBoxLayout* from = beside ? shareLine_ : sentence_;
  if (from->indexOf(lblShare) < 0) return;
  from->removeWidget(lblShare);
  // Before the stretch that ends the line.
  QHBoxLayout* to = beside ? sentence_ : shareLine_;
  to->insertWidget(to->count() - 1, lblShare);
}

void TRecovery::ShowShare() {
  lblShare->setText(ShareFor(EnteredPieces));
}

void TRecovery::OkButtonClick() {
  DialogPieces = EnteredPieces;
  RecoveryReg.WriteIntValue(RecoveryReg.KeyRecovery, "RecoveryPieces", DialogPieces);
  accept();
}
