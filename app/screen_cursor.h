#pragma once
#include <Qt>

// One cursor for the whole program, as a desktop program's "screen cursor": the arrow means
// each widget shows its own cursor; any other shape overrides them all until it is set back.
void SetScreenCursor(Qt::CursorShape shape);
Qt::CursorShape ScreenCursor();
