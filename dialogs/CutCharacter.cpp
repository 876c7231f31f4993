/*
 * Lets the user pick one cut character, by typing it, by entering its code 0..255 or through one
 * of four fixed choices, and also whether cutting is on. The character box and the code box mirror
 * each other. RefreshChoice runs whenever a choice is checked or the active box changes; it fills
 * the inactive box from the active one and enables only the box the checked choice uses. Every
 * showing reads the three settings from the subkey, and Save writes them back with the code passed
 * through CodeInBox.
 */
#include "dialogs/CutCharacter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/cut_choice.h"
#include "dialogs/dialog_support.h"
#include "dialogs/up_down.h"

namespace {

// Value names under the subkey; OnActivate and btnOkClick must use the same three.
constexpr const char* kEnabledValue = "Enabled";
constexpr const char* kCodeValue = "Ascii";
constexpr const char* kChoiceValue = "KeyBtn";

// The box shows a code as its Latin-1 character; code 0 has no character to show.
QString CharacterOfCode(int32_t code) {
  // Example: 233 gives "é". Codes stay below 256, so one UTF-16 unit is enough.
  return code == 0 ? QString() : QString(QChar(static_cast<char16_t>(code)));
}

// The code of the text's first character: its Unicode value up to 255, else 0.
int32_t CodeOfFirstCharacter(const QString& text) {
  if (text.isEmpty()) return 0;
  // toUcs4 joins a surrogate pair into one value, so a character outside the basic plane yields
  // one large value rather than half of a pair. Any value above 255, such as 8364 for the euro
  // sign, counts as 0.
  const char32_t value = text.toUcs4().front();
  return value <= 255 ? static_cast<int32_t>(value) : 0;
}

// The last character, a surrogate pair kept whole.
QString LastCharacter(const QString& text) {
  // Taking only the last unit would leave half of a pair in the box.
  if (text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate())
    return text.right(2);
  return text.right(1);
}

// Writes only a different text: the same text raises no change and would only move the
// cursor.
void WriteText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

void SetUsable(QLineEdit* box, bool usable) {
  box->setEnabled(usable);
  PaintBox(box, usable ? BoxColour::Window : BoxColour::ButtonFace);
}

QRadioButton* NamedRadio(const char* name, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TfrmCutChar::TfrmCutChar(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCutChar");

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  // rb1..rb6 share GroupBox1 as their parent and so form one exclusive group, apart from rbOn and
  // rbOff, whose parent is the dialog.
  rb1 = NamedRadio("rb1", GroupBox1);
  rb2 = NamedRadio("rb2", GroupBox1);
  rb3 = NamedRadio("rb3", GroupBox1);
  rb4 = NamedRadio("rb4", GroupBox1);
  rb5 = NamedRadio("rb5", GroupBox1);
  rb6 = NamedRadio("rb6", GroupBox1);

  txtText = new QLineEdit(GroupBox1);
  txtText->setObjectName("txtText");
  txtText->setFixedWidth(txtText->fontMetrics().horizontalAdvance("WWW") + 12);
  txtAscii = new QLineEdit("0", GroupBox1);
  txtAscii->setObjectName("txtAscii");
  txtAscii->setAlignment(Qt::AlignRight);
  txtAscii->setFixedWidth(txtAscii->fontMetrics().horizontalAdvance("0000") + 12);
  udAscii = new UpDown(txtAscii, 0, 255, GroupBox1);
  udAscii->setObjectName("udAscii");

  rbOn = NamedRadio("rbOn", this);
  rbOff = NamedRadio("rbOff", this);

  btnOk = new QPushButton(this);
  btnOk->setObjectName("btnOk");
  btnOk->setCursor(Qt::PointingHandCursor);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setCursor(Qt::PointingHandCursor);

  for (QRadioButton* choice : Choices()) {
    // toggled also fires for the button that loses the check; only the newly checked one
    // refreshes, so each switch refreshes once.
    connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) RefreshChoice();
    });
  }
  // A choice that needs typing puts the cursor where the typing goes.
  connect(rb1, &QRadioButton::toggled, this, [this](bool checked) {
    // Connected after the refresh handler, so it runs once RefreshChoice has enabled the box.
    if (checked) txtText->setFocus();
  });
  connect(rb2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) txtAscii->setFocus();
  });
  // The dialog's own writes run these handlers as well.
  connect(txtText, &QLineEdit::textChanged, this, &TfrmCutChar::txtTextChange);
  connect(txtAscii, &QLineEdit::textChanged, this, &TfrmCutChar::txtAsciiChange);
  connect(btnOk, &QPushButton::clicked, this, &TfrmCutChar::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* codeBox = new QHBoxLayout;
  codeBox->setSpacing(0);
  codeBox->addWidget(txtAscii);
  codeBox->addWidget(udAscii);
  codeBox->addStretch();

  auto* choices = new QGridLayout(GroupBox1);
  choices->addWidget(rb1, 0, 0);
  choices->addWidget(txtText, 0, 1, Qt::AlignLeft);
  choices->addWidget(rb2, 1, 0);
  choices->addLayout(codeBox, 1, 1);
  choices->addWidget(rb3, 2, 0, 1, 2);
  choices->addWidget(rb4, 3, 0, 1, 2);
  choices->addWidget(rb5, 4, 0, 1, 2);
  choices->addWidget(rb6, 5, 0, 1, 2);
  choices->setColumnStretch(1, 1);
  GroupBox1->setMinimumWidth(340);

  auto* onOff = new QHBoxLayout;
  onOff->addWidget(rbOn);
  onOff->addWidget(rbOff);
  onOff->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(GroupBox1);
  layout->addLayout(onOff);
  layout->addLayout(ButtonRow(btnOk, btnCancel));
}

void TfrmCutChar::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TfrmCutChar::OnActivate() {
  setWindowTitle(TextQ(kTextCutAtCharacter));
  GroupBox1->setTitle(TextQ(kTextChooseCutCharacter));
  rb1->setText(TextQ(kTextCharacter));
  rb2->setText(TextQ(kTextAsciiValue));
  rb3->setText(TextQ(kTextLinefeedCharacter));
  rb4->setText(TextQ(kTextReturnCharacter));
  rb5->setText(TextQ(kTextSpace));
  rb6->setText(TextQ(kTextDot));
  rbOn->setText(TextQ(kTextOn));
  rbOff->setText(TextQ(kTextOff));
  btnOk->setText(TextQ(kTextSave));
  btnCancel->setText(TextQ(kTextCancel));

  const std::string& subkey = CutStore.KeySlivvAtSpecChar;
  CutStore.ReadBoolValue(subkey, kEnabledValue, DlgCutEnabled, false);
  CutStore.ReadIntValue(subkey, kCodeValue, DlgCutAscii, kDefaultCutCode);
  CutStore.ReadIntValue(subkey, kChoiceValue, DlgCutKeyBtn, kDefaultCutChoice);

  // The code box is written first and the character box is filled from it, so both agree before a
  // choice is checked. Checking a choice then runs RefreshChoice on these values. A stored choice
  // outside 1..6 checks nothing.
  WriteText(txtAscii, QString::number(DlgCutAscii));
  WriteText(txtText, CharacterOfCode(CodeInBox(txtAscii->text().toStdString())));
  if (DlgCutKeyBtn >= 1 && DlgCutKeyBtn <= 6) Choices()[DlgCutKeyBtn - 1]->setChecked(true);
  (DlgCutEnabled ? rbOn : rbOff)->setChecked(true);
}

void TfrmCutChar::RefreshChoice() {
  const int32_t choice = CheckedChoice();
  if (const std::optional<int32_t> code = FixedCodeOfChoice(choice)) {
    WriteText(txtAscii, QString::number(*code));
  }
  // Keeps one character: typing "b" after "a" gives "ab", which is cut to "b".
  WriteText(txtText, LastCharacter(txtText->text()));
  // Trace with rb1 checked: the nested write of "b" runs txtTextChange and a nested RefreshChoice.
  // That call finds "b" unchanged and writes 98 into the code box, whose handler does not refresh
  // because rb2 is off. The nesting stops because WriteText skips equal texts.
  if (rb1->isChecked()) {
    WriteText(txtAscii, QString::number(CodeOfFirstCharacter(txtText->text())));
  } else {
    WriteText(txtText, CharacterOfCode(CodeInBox(txtAscii->text().toStdString())));
  }
  // The boxes are switched once, at the end: switching off the box the user is typing in,
  // even for a moment, would take the keyboard focus away from it.
  SetUsable(txtText, rb1->isChecked());
  SetUsable(txtAscii, rb2->isChecked());
  udAscii->setEnabled(rb2->isChecked());
}

void TfrmCutChar::txtTextChange() {
  if (rb1->isChecked()) RefreshChoice();
}

void TfrmCutChar::txtAsciiChange() {
  // The typed code is replaced by CodeInBox's reading of it. When that reading equals the text,
  // nothing is written, which ends the chain of change signals.
  WriteText(txtAscii, QString::number(CodeInBox(txtAscii->text().toStdString())));
  if (rb2->isChecked()) RefreshChoice();
}

int32_t TfrmCutChar::CheckedChoice() const {
  // Returns the number of the checked choice, 1..6, or 0 when none is checked. The buttons are
  // exclusive, so at most one matches.
  for (int32_t keyBtn = 6; keyBtn >= 1; --keyBtn) {
    if (Choices()[keyBtn - 1]->isChecked()) return keyBtn;
  }
  return 0;
}

void TfrmCutChar::btnOkClick() {
  const std::string& subkey = CutStore.KeySlivvAtSpecChar;
  const int32_t choice = CheckedChoice();
  CutStore.WriteBoolValue(subkey, kEnabledValue, rbOn->isChecked());
  CutStore.WriteIntValue(subkey, kCodeValue, CodeInBox(txtAscii->text().toStdString()));
  // With nothing checked, the default choice is stored instead of 0.
  CutStore.WriteIntValue(subkey, kChoiceValue, choice == 0 ? kDefaultCutChoice : choice);
  accept();
}
