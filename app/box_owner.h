#pragma once

class QWidget;

// The window that message boxes and file dialogs open over: the main window, once it is
// there. Just after a question closes the application has no active window, and a box
// without a parent would open in the middle of the screen.
void SetBoxOwner(QWidget* window);
// A dialog of the program that is open (a box from it opens over it), else the main window
// while it is on the screen, else the active window, if any.
QWidget* BoxParent();
