#pragma once
#include <cstdio>

class TMain;

// Before the application object exists: without a display to show windows on (neither
// DISPLAY nor WAYLAND_DISPLAY set) and no platform named in QT_QPA_PLATFORM, Qt is put on its
// offscreen platform instead of failing to connect.
void ChooseOffscreenWithoutDisplay();

// Once the application object exists: true when nobody can see its windows.
bool NobodyWatches();

// What a run without a display leaves in the window besides message boxes: the message
// panel's text and the number of pieces, written to the given stream.
void ReportWindowOutcome(const TMain& window, std::FILE* out = stderr);
