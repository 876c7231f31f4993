/*
 * Edits a list of named base sizes held in the settings store updReg_, each row a description and
 * a byte count. Every showing relabels the widgets and reloads the list. A row click copies that
 * row into the two boxes, edits to the boxes switch the buttons, and each button writes to the
 * store at once and then reloads. EditRow ties the boxes to a clicked row; every reload resets it
 * to -1, so Update is offered only after a row has been picked since the last write.
 */
#include "dialogs/BaseSize.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "dialogs/list_box.h"
#include "planning/base_sizes.h"
#include "texts/help.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromUtf8(text);
}

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

// The same text serves as both the tooltip and the status-bar tip.
void SetHint(QWidget* widget, int n) {
  widget->setToolTip(Q(Text(n)));
  widget->setStatusTip(Q(Text(n)));
}

}  // namespace

TFrmBaseSize::TFrmBaseSize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmBaseSize"));
  lblList = Named(new QLabel(this), "lblList");
  ListBox1 = Named(new ListBox(this), "ListBox1");
  lblDescription = Named(new QLabel(this), "lblDescription");
  txtDescription = Named(new QLineEdit(this), "txtDescription");
  lblSize = Named(new QLabel(this), "lblSize");
  txtSize = Named(new QLineEdit(this), "txtSize");
  UpdateBtn = Named(new QPushButton(this), "UpdateBtn");
  DeleteBtn = Named(new QPushButton(this), "DeleteBtn");
  NewBtn = Named(new QPushButton(this), "NewBtn");
  // With no auto-default button, Enter in a text box presses none of the three buttons, so a
  // half-typed entry is not written by accident.
  for (QPushButton* button : {UpdateBtn, DeleteBtn, NewBtn}) button->setAutoDefault(false);
  ListBox1->setMinimumSize(220, 180);
  txtDescription->setMinimumWidth(200);

  auto* fields = new QVBoxLayout;
  fields->addWidget(lblDescription);
  fields->addWidget(txtDescription);
  fields->addWidget(lblSize);
  fields->addWidget(txtSize);
  fields->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UpdateBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addWidget(NewBtn);
  fields->addLayout(buttons);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lblList, 0, 0);
  grid->addWidget(ListBox1, 1, 0);
  grid->addLayout(fields, 1, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // A click on a row, or moving through the rows with the keys.
  connect(ListBox1, &ListBox::rowClicked, this, &TFrmBaseSize::ListBox1Click);
  connect(txtDescription, &QLineEdit::textChanged, this, &TFrmBaseSize::txtDescriptionChange);
  connect(txtSize, &QLineEdit::textChanged, this, &TFrmBaseSize::txtSizeChange);
  connect(UpdateBtn, &QPushButton::clicked, this, &TFrmBaseSize::UpdateBtnClick);
  connect(NewBtn, &QPushButton::clicked, this, &TFrmBaseSize::NewBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TFrmBaseSize::DeleteBtnClick);
}

void TFrmBaseSize::showEvent(QShowEvent* event) {
  OnActivate();
  QDialog::showEvent(event);
}

// Runs at each showing, so the texts and the list pick up any change made since the last one.
void TFrmBaseSize::OnActivate() {
  setWindowTitle(Q(Text(kTextModifyBaseSizes)));
  lblList->setText(Q(Text(kTextListOfBaseSizes)));
  lblDescription->setText(Q(Text(kTextDescription)));
  lblSize->setText(Q(Text(kTextBaseSizeBytes)));
  UpdateBtn->setText(Q(Text(kTextModify)));
  DeleteBtn->setText(Q(Text(kTextDelete)));
  NewBtn->setText(Q(Text(kTextNew)));
  SetHint(ListBox1, kTextBaseSizeListHint);
  SetHint(txtDescription, kTextBaseSizeDescriptionHint);
  SetHint(txtSize, kTextBaseSizeValueHint);
  DeleteBtn->setEnabled(false);
  ReloadBaseSizeList();
}

void TFrmBaseSize::ReloadBaseSizeList() {
  const std::vector<std::string> descriptions = ReadBaseSizeDescriptions(updReg_);
  RowCount = static_cast<int32_t>(descriptions.size());
  // The boxes are cleared before the buttons are switched off. Clearing raises textChanged and so
  // runs EditChanged, and the three lines below then override its button states.
  ListBox1->clear();
  for (const std::string& description : descriptions) ListBox1->addItem(Q(description));
  EditRow = -1;
  txtDescription->clear();
  txtSize->clear();
  UpdateBtn->setEnabled(false);
  DeleteBtn->setEnabled(false);
  NewBtn->setEnabled(false);
}

void TFrmBaseSize::ListBox1Click() {
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  EditRow = row;
  const BaseSizeEntry entry = ReadBaseSizeRow(updReg_, row);
  // Writing the boxes runs EditChanged, which would turn on New and Update and turn off Delete.
  // The three calls below set the buttons after it, so a freshly loaded row can only be deleted
  // until it is edited.
  txtDescription->setText(Q(entry.description));
  txtSize->setText(Q(NumberText(entry.bytes)));
  DeleteBtn->setEnabled(true);
  NewBtn->setEnabled(false);
  UpdateBtn->setEnabled(false);
}

// Example: after a reload EditRow is -1, so filling both boxes enables New only. After a row
// click, any edit enables New and Update. An empty box switches both off, and any edit turns
// Delete off.
void TFrmBaseSize::EditChanged() {
  DeleteBtn->setEnabled(false);
  const bool bothFilled = !txtDescription->text().isEmpty() && !txtSize->text().isEmpty();
  NewBtn->setEnabled(bothFilled);
  UpdateBtn->setEnabled(bothFilled && EditRow != -1);
}

void TFrmBaseSize::txtDescriptionChange() {
  EditChanged();
}

void TFrmBaseSize::txtSizeChange() {
  EditChanged();
}

// Writes the row that is current in the list, then reloads, which clears the boxes and switches
// all buttons off.
void TFrmBaseSize::UpdateBtnClick() {
  UpdateBaseSizeRow(updReg_, ListBox1->currentRow(), txtDescription->text().toStdString(),
                    txtSize->text().toStdString());
  ReloadBaseSizeList();
}

void TFrmBaseSize::NewBtnClick() {
  AddBaseSizeRow(updReg_, txtDescription->text().toStdString(), txtSize->text().toStdString());
  ReloadBaseSizeList();
}

void TFrmBaseSize::DeleteBtnClick() {
  DeleteBaseSizeRow(updReg_, ListBox1->currentRow());
  ReloadBaseSizeList();
}
