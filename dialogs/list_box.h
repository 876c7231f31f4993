#pragma once
#include <QListWidget>

// A list whose click also comes from moving through the lines with the keys, as a desktop
// list box's does; focus arriving, or the program selecting a line, is no click.
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

 signals:
  void rowClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
