#include "app/status_panels.h"

#include "app/panel_split.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QLabel* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setTextFormat(Qt::PlainText);
  panel->setContentsMargins(2, 0, 2, 0);
  // Long paths and hints are shortened to the panel instead of widening the window.
  panel->setMinimumWidth(0);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return panel;
}

bool ValidPanel(int panel) {
  return panel == 0 || panel == 1;
}

// A framed label without an indent of its own sets its text in by half an "x".
int Indent(const QLabel* label) {
  if (label->indent() >= 0) return label->indent();
  return label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

// The width the label has for its text.
int TextRoom(const QLabel* label) {
  return label->contentsRect().width() - Indent(label);
}

}  // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QFrame(parent), panels_{MakePanel(this, "HintPanel"), MakePanel(this, "MessagePanel")} {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(panels_[0]);
  layout->addWidget(panels_[1], 1);
  for (QLabel* panel : panels_) panel->installEventFilter(this);
}

void StatusPanels::SetPanelText(int panel, const QString& text) {
  if (!ValidPanel(panel)) return;
  texts_[panel] = text;
  details_[panel].clear();
  Rebalance();
}

void StatusPanels::SetPanelDetail(int panel, const QString& detail) {
  if (!ValidPanel(panel)) return;
  details_[panel] = detail;
  Show(panel);
}

QString StatusPanels::PanelText(int panel) const {
  return ValidPanel(panel) ? texts_[panel] : QString();
}

void StatusPanels::Show(int panel) {
  QLabel* label = panels_[panel];
  const QString shown =
      label->fontMetrics().elidedText(texts_[panel], Qt::ElideRight, TextRoom(label));
  label->setText(shown);
  QStringList tip;
  if (shown != texts_[panel]) tip << texts_[panel];
  if (!details_[panel].isEmpty()) tip << details_[panel];
  label->setToolTip(tip.join(QLatin1Char('\n')));
  // A screen reader reads the label's text as shown; the whole text is its description.
  label->setAccessibleDescription(label->toolTip());
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (int panel = 0; panel < 2; ++panel) {
      if (watched == panels_[panel]) Show(panel);
    }
  }
  return QFrame::eventFilter(watched, event);
}

void StatusPanels::SetDesignedHintWidth(int width) {
  designedHint_ = width;
  Rebalance();
}

void StatusPanels::SetMessageTexts(const QStringList& texts) {
  messageCap_ = PanelWidthFor(texts);
  Rebalance();
}

void StatusPanels::SetHintLeads(bool leads) {
  if (leads == hintLeads_) return;
  hintLeads_ = leads;
  Rebalance();
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Rebalance();
}

void StatusPanels::Rebalance() {
  PanelNeeds needs;
  needs.room = width() - Spacing();
  needs.designed = designedHint_;
  needs.hint = texts_[0].isEmpty() ? 0 : PanelWidthFor({texts_[0]});
  needs.message = texts_[1].isEmpty() ? 0 : PanelWidthFor({texts_[1]});
  needs.messageCap = messageCap_;
  needs.hintLeads = hintLeads_;
  const int hint = HintWidthFor(needs);
  if (hint != panels_[0]->maximumWidth() || hint != panels_[0]->width()) {
    panels_[0]->setFixedWidth(hint);
    // A fixed width must not be dropped by the layout, as an ignored size hint would be.
    panels_[0]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout()->invalidate();
    layout()->activate();
  }
  Show(0);
  Show(1);
}

QString StatusPanels::ShownText(int panel) const {
  return ValidPanel(panel) ? panels_[panel]->text() : QString();
}

int StatusPanels::PanelWidthFor(const QStringList& texts) const {
  // Both panels are framed alike.
  const QLabel* panel = panels_[1];
  // A label like the panel tells what it needs for each text, frame and indent included.
  QLabel probe;
  probe.setFrameStyle(panel->frameStyle());
  probe.setContentsMargins(panel->contentsMargins());
  probe.setIndent(panel->indent());
  probe.setTextFormat(Qt::PlainText);
  probe.setFont(panel->font());
  // Fractions of a pixel count too: a text one fraction too wide would be shortened.
  const QFontMetricsF metrics(panel->font());
  const int frame = panel->width() - panel->contentsRect().width() + Indent(panel);
  int widest = 0;
  for (const QString& text : texts) {
    probe.setText(text);
    const int exact = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1 + frame;
    widest = std::max({widest, probe.sizeHint().width(), exact});
  }
  return widest;
}

int StatusPanels::MessagePanelWidth() const {
  return panels_[1]->width();
}

int StatusPanels::HintPanelWidth() const {
  return panels_[0]->maximumWidth();
}
