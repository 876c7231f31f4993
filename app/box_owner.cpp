#include "app/box_owner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget> owner;

}  // namespace

void SetBoxOwner(QWidget* window) {
  owner = window;
}

QWidget* BoxParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  // A minimized or hidden window would take its boxes out of sight with it.
  if (owner && owner->isVisible() && !owner->isMinimized()) return owner;
  return QApplication::activeWindow();
}
