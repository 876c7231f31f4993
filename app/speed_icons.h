#pragma once
#include <QIcon>

// The glyph of a speed button (by its objectName) or of the window ("Slivver"), with its own
// greyed image for the disabled state.
QIcon SpeedIcon(const char* name);
