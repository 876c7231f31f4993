/*
 * Edits the extraction range of the big file (bytes skipped and bytes extracted) and two switches,
 * extraction and appending. Each showing copies the caller's range and the current limit into the
 * Dlg fields and the boxes. Every edit of a box is passed, together with the other box and the
 * limit, through RecheckedRange, and the result is written back. EditArmed lets the change
 * handlers tell user edits from the dialog's own writes. Save replaces the caller's range with the
 * Dlg fields; Cancel leaves it.
 */
#include "dialogs/Extract.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "dialogs/dialog_support.h"
#include "dialogs/extract_range.h"

namespace {

// Wrapped labels get a fixed width of 400 pixels, so their lines break at that width.
constexpr int kTextWidth = 400;

QLabel* NamedLabel(const char* name, QWidget* parent, bool wrapped = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  if (wrapped) {
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
  }
  return label;
}

QLineEdit* NumberBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignRight);
  // Room for the largest 64-bit byte count.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(20, '0')) + 12);
  return box;
}

QRadioButton* NamedRadio(const char* name, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(name);
  return button;
}

// Runs a click handler when the button becomes checked, by the user or by the dialog.
template <typename Handler>
void OnChecked(QRadioButton* button, QObject* receiver, Handler handler) {
  QObject::connect(button, &QRadioButton::toggled, receiver, [handler](bool checked) {
    if (checked) handler();
  });
}

}  // namespace

TfrmExtract::TfrmExtract(TransferRange& range, const int64_t& splitLimit, QWidget* parent)
    : QDialog(parent), range_(range), splitLimit_(splitLimit) {
  setObjectName("frmExtract");

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Label1 = NamedLabel("Label1", GroupBox1, true);
  Label2 = NamedLabel("Label2", GroupBox1);
  edtSkip = NumberBox("edtSkip", GroupBox1);
  Label3 = NamedLabel("Label3", GroupBox1);
  edtExtract = NumberBox("edtExtract", GroupBox1);
  // The extraction pair and the appending pair have different group boxes as parents, so each pair
  // is exclusive on its own.
  rbActivate = NamedRadio("rbActivate", GroupBox1);
  rbDeactivate = NamedRadio("rbDeactivate", GroupBox1);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName("GroupBox2");
  Label4 = NamedLabel("Label4", GroupBox2, true);
  rbAppend = NamedRadio("rbAppend", GroupBox2);
  rbNotAppend = NamedRadio("rbNotAppend", GroupBox2);

  BitBtn1 = new QPushButton(this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setCursor(Qt::PointingHandCursor);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(this);
  BitBtn2->setObjectName("BitBtn2");

  // Each handler runs only for the button that becomes checked, including the checks made in
  // OnActivate.
  OnChecked(rbActivate, this, [this] { rbActivateClick(); });
  OnChecked(rbDeactivate, this, [this] { rbDeactivateClick(); });
  OnChecked(rbAppend, this, [this] { rbAppendClick(); });
  OnChecked(rbNotAppend, this, [this] { rbNotAppendClick(); });
  // The dialog's own writes reach these handlers too; EditArmed tells them apart.
  connect(edtSkip, &QLineEdit::textChanged, this, &TfrmExtract::edtSkipChange);
  connect(edtExtract, &QLineEdit::textChanged, this, &TfrmExtract::edtExtractChange);
  connect(BitBtn1, &QPushButton::clicked, this, &TfrmExtract::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* extraction = new QGridLayout(GroupBox1);
  extraction->addWidget(Label1, 0, 0, 1, 2);
  extraction->addWidget(Label2, 1, 0, 1, 2);
  extraction->addWidget(edtSkip, 2, 0);
  extraction->addWidget(rbActivate, 2, 1);
  extraction->addWidget(Label3, 3, 0, 1, 2);
  extraction->addWidget(edtExtract, 4, 0);
  extraction->addWidget(rbDeactivate, 4, 1);
  extraction->setColumnStretch(1, 1);

  auto* appending = new QGridLayout(GroupBox2);
  appending->addWidget(Label4, 0, 0, 1, 2);
  appending->addWidget(rbAppend, 1, 0);
  appending->addWidget(rbNotAppend, 1, 1);
  appending->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(GroupBox1);
  layout->addWidget(GroupBox2);
  layout->addLayout(ButtonRow(BitBtn1, BitBtn2));
}

void TfrmExtract::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TfrmExtract::OnActivate() {
  setWindowTitle(TextQ(kTextExtractOrAppend));
  GroupBox1->setTitle(TextQ(kTextExtraction));
  Label1->setText(TextQ(kTextExtractExplained));
  Label2->setText(TextQ(kTextBytesSkipped));
  Label3->setText(TextQ(kTextBytesExtracted));
  rbActivate->setText(TextQ(kTextActivate));
  rbDeactivate->setText(TextQ(kTextDeactivate));
  GroupBox2->setTitle(TextQ(kTextAppending));
  Label4->setText(TextQ(kTextAppendExplained));
  rbAppend->setText(TextQ(kTextActivate));
  rbNotAppend->setText(TextQ(kTextDeactivate));
  BitBtn1->setText(TextQ(kTextSave));
  BitBtn2->setText(TextQ(kTextCancel));

  // splitLimit_ is held by reference, so each showing takes the limit as it is at that moment.
  DlgOffset = range_.SplitOffset;
  DlgLength = range_.SplitLength;
  DlgLimit = splitLimit_;
  DlgExtractOn = range_.ExtractOn;
  DlgAppendOn = range_.AppendOn;

  // WriteBox disarms around its write, so filling the boxes here starts no recheck.
  WriteBox(edtSkip, DlgOffset);
  WriteBox(edtExtract, DlgLength);

  (range_.ExtractOn ? rbActivate : rbDeactivate)->setChecked(true);
  (range_.AppendOn ? rbAppend : rbNotAppend)->setChecked(true);
}

void TfrmExtract::rbActivateClick() {
  for (QLineEdit* box : {edtSkip, edtExtract}) {
    box->setEnabled(true);
    PaintBox(box, BoxColour::Window);
  }
  DlgExtractOn = true;
  // Typing starts in the offset box once extraction is on.
  edtSkip->setFocus();
}

void TfrmExtract::rbDeactivateClick() {
  for (QLineEdit* box : {edtSkip, edtExtract}) {
    box->setEnabled(false);
    PaintBox(box, BoxColour::ButtonFace);
  }
  DlgExtractOn = false;
}

void TfrmExtract::rbAppendClick() {
  DlgAppendOn = true;
}

void TfrmExtract::rbNotAppendClick() {
  DlgAppendOn = false;
}

void TfrmExtract::edtSkipChange() {
  // A write from WriteBox arrives with EditArmed false and is passed over. Re-arming afterwards
  // makes the user's next keystroke count again.
  if (EditArmed) RecheckRange();
  EditArmed = true;
}

void TfrmExtract::edtExtractChange() {
  if (EditArmed) RecheckRange();
  EditArmed = true;
}

void TfrmExtract::RecheckRange() {
  // Both boxes are read, whichever one changed, because offset and length are checked together
  // against the limit.
  const ExtractRange range = RecheckedRange(ReadNumber(edtSkip->text().toStdString()),
                                            ReadNumber(edtExtract->text().toStdString()), DlgLimit);
  DlgOffset = range.offset;
  DlgLength = range.length;
  // Both writes go through WriteBox, so they run the change handlers disarmed and cannot recurse
  // into RecheckRange.
  WriteBox(edtExtract, DlgLength);
  WriteBox(edtSkip, DlgOffset);
}

void TfrmExtract::WriteBox(QLineEdit* box, int64_t number) {
  // Cleared first because setText raises textChanged at once, and the handler must see the write
  // as the dialog's own.
  EditArmed = false;
  const QString text = QString::number(number);
  // The same text again would only move the cursor of someone typing in the box.
  if (box->text() != text) box->setText(text);
  // A write that leaves the text as it was raises no change, which would otherwise leave the
  // box disarmed and let the user's next keystroke pass unchecked.
  EditArmed = true;
}

void TfrmExtract::BitBtn1Click() {
  // Save copies only the Dlg fields, so boxes that were never edited keep the values read in
  // OnActivate.
  range_ = {.SplitOffset = DlgOffset,
            .SplitLength = DlgLength,
            .ExtractOn = DlgExtractOn,
            .AppendOn = DlgAppendOn};
  accept();
}
