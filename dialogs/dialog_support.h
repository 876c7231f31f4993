#pragma once
#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>

#include "texts/help.h"

// Text n of the current language, as the widgets take it.
inline QString TextQ(int n) {
  return QString::fromUtf8(Text(n));
}

// The two looks of an edit box: the window colour while it can be edited, the button-face
// colour while it is switched off.
enum class BoxColour { Window, ButtonFace };

inline QColor ColourOf(BoxColour colour) {
  return QApplication::palette().color(colour == BoxColour::Window ? QPalette::Base
                                                                   : QPalette::Button);
}

inline void PaintBox(QLineEdit* box, BoxColour colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, ColourOf(colour));
  box->setPalette(palette);
}

// Sizes a dialog to the texts it has just taken, before its window appears, so that it opens
// at its final size, centred, instead of growing after it is on screen.
inline void FitToTexts(QWidget* dialog) {
  if (dialog->layout() != nullptr) dialog->layout()->activate();
}

// A dialog's OK and Cancel buttons in a row on the right.
inline QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
