#pragma once
#include <QFrame>
#include <QString>

class QLabel;

// The window's two-panel status bar: panel 0 shows hints, panel 1 the latest message. The
// hint panel keeps a fixed width; the message panel takes the rest. A text longer than its
// panel ends in "..." and shows whole as the panel's tooltip. A panel's text may come with a
// detail (which file failed and why) that only the tooltip shows.
class StatusPanels : public QFrame {
  Q_OBJECT

 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  // Also drops the panel's detail.
  void SetPanelText(int panel, const QString& text);
  void SetPanelDetail(int panel, const QString& detail);
  // The whole text, also when the panel shows it shortened.
  QString PanelText(int panel) const;
  void SetHintPanelWidth(int width);
  int HintPanelWidth() const;
  // The width the message panel needs to show each of the texts whole.
  int MessagePanelWidthFor(const QStringList& texts) const;
  int MessagePanelWidth() const;
  // The room between the two panels.
  int Spacing() const { return 2; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(int panel);

  QLabel* panels_[2];
  QString texts_[2];
  QString details_[2];
};
