#pragma once
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons attached to an edit box that holds a number. Each step reads the
// box, moves one up or down within the range (no wrap-around) and writes the result back
// into the box, so the box's change handler sees every step. The Up and Down keys in the box
// step as well.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  UpDown(QLineEdit* associate, int64_t minimum, int64_t maximum, QWidget* parent = nullptr);

  int64_t Minimum() const { return minimum_; }
  int64_t Maximum() const { return maximum_; }
  // The number in the box, kept within the range.
  int64_t Position() const;
  // Writes the number, kept within the range, into the box.
  void SetPosition(int64_t position);
  // One step up (+1) or down (-1) from the box's number.
  void Step(int direction);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* associate_;
  int64_t minimum_;
  int64_t maximum_;
  QToolButton* up_;
  QToolButton* down_;
};
