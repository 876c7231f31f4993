#pragma once
#include <QFrame>
#include <QString>

class QLabel;

// The window's two-panel status bar: panel 0 shows hints, panel 1 the latest message. The
// texts shown decide where the border between them lies (see panel_split.h). A text longer
// than its panel ends in "..." and shows whole as the panel's tooltip and accessible
// description. A panel's text may come with a detail (which file failed and why) that only
// the tooltip and the description show.
class StatusPanels : public QFrame {
  Q_OBJECT

 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  // Also drops the panel's detail.
  void SetPanelText(int panel, const QString& text);
  void SetPanelDetail(int panel, const QString& detail);
  // The whole text, also when the panel shows it shortened.
  QString PanelText(int panel) const;
  // The hint panel's width where both texts fit beside it.
  void SetDesignedHintWidth(int width);
  // The messages the message panel is made for: it takes from the hint panel what the widest
  // of them needs, and no more for a longer text.
  void SetMessageTexts(const QStringList& texts);
  // While the hint panel shows a hint or a transfer's progress, its text stays whole first.
  void SetHintLeads(bool leads);
  int HintPanelWidth() const;
  // The width a panel needs to show each of the texts whole.
  int PanelWidthFor(const QStringList& texts) const;
  int MessagePanelWidth() const;
  // The text the panel shows, shortened or not.
  QString ShownText(int panel) const;
  // The room between the two panels.
  int Spacing() const { return 2; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show(int panel);
  // Moves the border for the texts shown now, then shows both.
  void Rebalance();

  QLabel* panels_[2];
  QString texts_[2];
  QString details_[2];
  int designedHint_ = 0;
  int messageCap_ = 0;
  bool hintLeads_ = false;
};
