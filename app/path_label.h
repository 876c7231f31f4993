#pragma once
#include <QLabel>
#include <QString>

// A label for a path of any length. text() stays the whole path; what is drawn is cut in the
// middle with "…" when the path is wider than the label, so its folder's start and the file
// name with its ending stay in sight, and the tooltip then shows the whole path.
class PathLabel : public QLabel {
  Q_OBJECT

 public:
  explicit PathLabel(QWidget* parent = nullptr);

  // The text as drawn at the label's present width.
  QString ShownText() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
