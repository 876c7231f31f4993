#pragma once
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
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
