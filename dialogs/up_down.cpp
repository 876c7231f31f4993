/*
 * Builds a spin control from two arrow buttons beside a line edit; the buttons and the box's Up
 * and Down keys all go through Step, which reads the box, clamps, and writes back, so the box's
 * text is the only stored position.
 */
#include "dialogs/up_down.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/numbers.h"

namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  // A held button repeats its click, giving one Step per repeat; taking no focus keeps the cursor
  // in the edit box.
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  button->setFixedWidth(16);
  return button;
}

}  // namespace

UpDown::UpDown(QLineEdit* associate, int64_t minimum, int64_t maximum, QWidget* parent)
    : QWidget(parent), associate_(associate), minimum_(minimum), maximum_(maximum) {
  up_ = ArrowButton(Qt::UpArrow, this);
  down_ = ArrowButton(Qt::DownArrow, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(up_);
  layout->addWidget(down_);
  // The buttons expand vertically, so matching the box's height splits it between them.
  setFixedHeight(associate_->sizeHint().height());
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  associate_->installEventFilter(this);
}

int64_t UpDown::Position() const {
  // Text beyond the range reads as the nearest end: with range 0..100, "250" gives 100.
  return std::clamp(ReadNumber(associate_->text().toStdString()), minimum_, maximum_);
}

void UpDown::SetPosition(int64_t position) {
  associate_->setText(QString::number(std::clamp(position, minimum_, maximum_)));
}

void UpDown::Step(int direction) {
  if (!isEnabled()) return;
  const int64_t from = Position();
  // At the ends the number stays where it is.
  if ((direction > 0 && from >= maximum_) || (direction < 0 && from <= minimum_)) {
    // The box is still rewritten, so "250" at the top becomes "100" though no step is taken.
    SetPosition(from);
    return;
  }
  SetPosition(from + (direction > 0 ? 1 : -1));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
