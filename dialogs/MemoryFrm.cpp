#include "dialogs/MemoryFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "dialogs/percent_box.h"
#include "dialogs/up_down.h"
#include "settings/updreg.h"

namespace {

// The memory dialog keeps a settings store of its own, alive as long as the program.
UpdReg MemoryReg;

QLineEdit* PercentBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignRight);
  box->setFixedWidth(std::max(26, box->fontMetrics().horizontalAdvance("1000") + 10));
  return box;
}

// Writes the kept number back only when the text differs, so the cursor stays where the
// user is typing.
void ShowPercent(QLineEdit* box, int32_t percent) {
  const QString text = QString::number(percent);
  if (box->text() != text) box->setText(text);
}

}  // namespace

TMemory::TMemory(QWidget* parent) : QDialog(parent), Subkey(MemoryReg.KeyMemory) {
  setObjectName("Memory");

  lblMaxAllowedRAM = new QLabel(this);
  lblMaxAllowedRAM->setObjectName("lblMaxAllowedRAM");
  lblMaxAllowedRAM->setWordWrap(true);
  lblMaxAllowedRAM->setMinimumWidth(293);

  txtMaxAllowedFile = PercentBox("txtMaxAllowedFile", this);
  UpDown2 = new UpDown(txtMaxAllowedFile, kLowestPercent, kMostFilePercent, this);
  UpDown2->setObjectName("UpDown2");
  lblMaxFile = new QLabel(this);
  lblMaxFile->setObjectName("lblMaxFile");

  txtMaxAllowedRAM = PercentBox("txtMaxAllowedRAM", this);
  UpDown1 = new UpDown(txtMaxAllowedRAM, kLowestPercent, kMostRamPercent, this);
  UpDown1->setObjectName("UpDown1");
  lblMaxRAM = new QLabel(this);
  lblMaxRAM->setObjectName("lblMaxRAM");

  OkButton = new QPushButton(this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName("CancelButton");

  connect(txtMaxAllowedRAM, &QLineEdit::textChanged, this, &TMemory::txtMaxAllowedRAMChange);
  connect(txtMaxAllowedFile, &QLineEdit::textChanged, this, &TMemory::txtMaxAllowedFileChange);
  connect(OkButton, &QPushButton::clicked, this, &TMemory::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // One sentence read from top to bottom: the first label, the file box and its label, the
  // memory box and its label.
  auto* sentence = new QGridLayout;
  sentence->setHorizontalSpacing(0);
  sentence->addWidget(lblMaxAllowedRAM, 0, 0, 1, 4);
  sentence->addWidget(txtMaxAllowedFile, 1, 0);
  sentence->addWidget(UpDown2, 1, 1);
  sentence->addItem(new QSpacerItem(6, 0, QSizePolicy::Fixed), 1, 2);
  sentence->addWidget(lblMaxFile, 1, 3);
  sentence->addWidget(txtMaxAllowedRAM, 2, 0);
  sentence->addWidget(UpDown1, 2, 1);
  sentence->addWidget(lblMaxRAM, 2, 3);
  sentence->setColumnStretch(3, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(sentence);
  layout->addSpacing(6);
  layout->addLayout(ButtonRow(OkButton, CancelButton));
}

void TMemory::showEvent(QShowEvent* event) {
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

void TMemory::OnActivate() {
  setWindowTitle(TextQ(kTextMemoryUsage));
  lblMaxAllowedRAM->setText(TextQ(kTextMemoryAtLeast));
  lblMaxFile->setText(TextQ(kTextPercentOfFileSize));
  lblMaxRAM->setText(TextQ(kTextPercentOfPhysicalMemory));
  OkButton->setText(TextQ(kTextSave));
  CancelButton->setText(TextQ(kTextCancel));

  MemoryReg.ReadIntValue(Subkey, "MaxFromFile", DialogFilePercent, kDefaultFilePercent);
  MemoryReg.ReadIntValue(Subkey, "MaxFromRAM", DialogRamPercent, kDefaultRamPercent);

  // The entered numbers are set before the boxes are written: a stored number outside a
  // box's range is then replaced by the change handler and cannot be saved again.
  EnteredFilePercent = DialogFilePercent;
  EnteredRamPercent = DialogRamPercent;
  txtMaxAllowedFile->setText(QString::number(DialogFilePercent));
  txtMaxAllowedRAM->setText(QString::number(DialogRamPercent));
}

void TMemory::txtMaxAllowedRAMChange() {
  EnteredRamPercent = PercentInBox(txtMaxAllowedRAM->text().toStdString(), kLowestPercent,
                                   kMostRamPercent, kDefaultRamPercent);
  ShowPercent(txtMaxAllowedRAM, EnteredRamPercent);
}

void TMemory::txtMaxAllowedFileChange() {
  EnteredFilePercent = PercentInBox(txtMaxAllowedFile->text().toStdString(), kLowestPercent,
                                    kMostFilePercent, kDefaultFilePercent);
  ShowPercent(txtMaxAllowedFile, EnteredFilePercent);
}

void TMemory::OkButtonClick() {
  DialogRamPercent = EnteredRamPercent;
  DialogFilePercent = EnteredFilePercent;
  MemoryReg.WriteIntValue(Subkey, "MaxFromRAM", DialogRamPercent);
  MemoryReg.WriteIntValue(Subkey, "MaxFromFile", DialogFilePercent);
  accept();
}
