#pragma once

class QFileDialog;

// Gives Qt's own file dialog a size at which its Size, Type and Date columns are seen whole,
// in either language: the columns take the width of their headings and of what the folder
// shows in them, the Name column gives way, and the dialog grows only where that is not
// enough.
void FitFileDialog(QFileDialog& dialog);
