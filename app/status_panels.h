#pragma once
#include <QFrame>
#include <QString>

class QLabel;

// The window's two-panel status bar: panel 0 shows hints, panel 1 the latest message. The
// hint panel keeps a fixed width; the message panel takes the rest.
class StatusPanels : public QFrame {
  Q_OBJECT

 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;
  void SetHintPanelWidth(int width);
  int HintPanelWidth() const;

 private:
  QLabel* Panel(int panel) const;

  QLabel* hintPanel_;
  QLabel* messagePanel_;
};
