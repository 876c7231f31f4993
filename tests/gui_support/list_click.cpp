/*
 * Clicks a list row by sending a left-button press and then a release at the row's centre straight
 * to the list's viewport; a row index with no item fails the test and sends nothing.
 */
#include "gui_support/list_click.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

void ClickListRow(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  if (item == nullptr) {
    ADD_FAILURE() << "no row " << row;
    return;
  }
  list->scrollToItem(item);
  const QPointF at = list->visualItemRect(item).center();
  const QPointF global = list->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &release);
}
