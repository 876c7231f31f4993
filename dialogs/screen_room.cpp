/*
 * Measures the screen room a dialog has, using its parent window's screen before the dialog is
 * shown.
 */
#include "dialogs/screen_room.h"

#include <QScreen>
#include <QWidget>
#include <limits>

DialogExtent RoomOnScreen(const QWidget& dialog) {
  const QWidget& placed = dialog.isVisible() || dialog.parentWidget() == nullptr
                              ? dialog
                              : *dialog.parentWidget()->window();
  const QScreen* screen = placed.screen();
  // With no screen the room is unbounded, so a size compared against it is never too big.
  if (screen == nullptr) return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
  QSize frame(0, 0);
  if (placed.isVisible()) frame = placed.frameGeometry().size() - placed.geometry().size();
  const QRect area = screen->availableGeometry();
  return {area.width() - frame.width(), area.height() - frame.height()};
}
