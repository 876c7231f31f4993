#pragma once

#include "dialogs/screen_room.h"

class QFileDialog;

// The size a file dialog opens at: 780 x 480 at 96 dots per inch, scaled with the dots per
// inch and never smaller than the dialog already is, but no larger than the room the screen
// leaves for it (a scaled screen may have less room than the designed size takes).
DialogExtent OpeningExtent(DialogExtent current, int dpi, DialogExtent room);

// The width a dialog grows to when its columns miss `missing` pixels: as far as the room goes.
int GrownWidth(int current, int missing, int room);

// Where the left edge of a shown dialog's frame goes when the dialog grows by `growth`: the
// same on either side, as it was centred, but within the screen's free area.
int GrownLeft(int left, int frameWidth, int growth, int areaLeft, int areaWidth);

// Gives Qt's own file dialog a size at which its Size, Type and Date columns are seen whole,
// in either language: the columns take the width of their headings and of what the folder
// shows in them, the Name column gives way, and the dialog grows only where that is not
// enough. The dialog stays within the screen's available area, its frame included.
void FitFileDialog(QFileDialog& dialog);
