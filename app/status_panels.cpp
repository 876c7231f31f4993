#include "app/status_panels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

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
  Show(panel);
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
      label->fontMetrics().elidedText(texts_[panel], Qt::ElideRight, label->contentsRect().width());
  label->setText(shown);
  QStringList tip;
  if (shown != texts_[panel]) tip << texts_[panel];
  if (!details_[panel].isEmpty()) tip << details_[panel];
  label->setToolTip(tip.join(QLatin1Char('\n')));
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (int panel = 0; panel < 2; ++panel) {
      if (watched == panels_[panel]) Show(panel);
    }
  }
  return QFrame::eventFilter(watched, event);
}

void StatusPanels::SetHintPanelWidth(int width) {
  panels_[0]->setFixedWidth(width);
  // A fixed width must not be dropped by the layout, as an ignored size hint would be.
  panels_[0]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  layout()->invalidate();
  layout()->activate();
}

int StatusPanels::HintPanelWidth() const {
  return panels_[0]->maximumWidth();
}
