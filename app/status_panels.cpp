#include "app/status_panels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setTextFormat(Qt::PlainText);
  panel->setContentsMargins(2, 0, 2, 0);
  // Long paths and hints are cut at the panel's edge instead of widening the window.
  panel->setMinimumWidth(0);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return panel;
}

}  // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QFrame(parent),
      hintPanel_(MakePanel(this, "HintPanel")),
      messagePanel_(MakePanel(this, "MessagePanel")) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(hintPanel_);
  layout->addWidget(messagePanel_, 1);
}

QLabel* StatusPanels::Panel(int panel) const {
  return panel == 0 ? hintPanel_ : messagePanel_;
}

void StatusPanels::SetPanelText(int panel, const QString& text) {
  if (panel != 0 && panel != 1) return;
  Panel(panel)->setText(text);
}

QString StatusPanels::PanelText(int panel) const {
  if (panel != 0 && panel != 1) return {};
  return Panel(panel)->text();
}

void StatusPanels::SetHintPanelWidth(int width) {
  hintPanel_->setFixedWidth(width);
  hintPanel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  layout()->invalidate();
  layout()->activate();
}

int StatusPanels::HintPanelWidth() const {
  return hintPanel_->maximumWidth();
}
