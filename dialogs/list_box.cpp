/*
 * Emits rowClicked for mouse clicks and for key presses that move the current row to a different,
 * valid line.
 */
#include "dialogs/list_box.h"

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemClicked, this, &ListBox::rowClicked);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() >= 0 && currentRow() != before) emit rowClicked();
}
