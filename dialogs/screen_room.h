#pragma once

class QWidget;

// A width and a height in the widgets' pixels.
struct DialogExtent {
  int width = 0;
  int height = 0;
  bool operator==(const DialogExtent&) const = default;
};

// The room a dialog has on its screen: the screen's free area less the dialog's frame. Until
// the dialog is shown, its screen and frame are those of the window it opens over, where Qt
// places it; a frame is known only once its window is on the screen.
DialogExtent RoomOnScreen(const QWidget& dialog);
