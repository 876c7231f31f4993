#include "app/screen_cursor.h"

#include <QApplication>
#include <QCursor>

void SetScreenCursor(Qt::CursorShape shape) {
  // Qt keeps a stack of override cursors; the screen cursor is a single value.
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  if (shape != Qt::ArrowCursor) QApplication::setOverrideCursor(QCursor(shape));
}

Qt::CursorShape ScreenCursor() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}
