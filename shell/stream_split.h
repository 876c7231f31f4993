#pragma once
// A split of standard input: the pieces are written as the bytes arrive, and the last piece is
// whatever is left. The checksum list follows at the end, with the SHA-256 and size of all
// that was read. Memory stays at one block however large the pieces are.
#include "shell/commands.h"
#include "shell/piece_plans.h"
#include "shell/progress_display.h"

// Returns the exit code. A failure ends the split (a pipe cannot be read again); the pieces
// written so far stay.
int SplitStandardInput(const StreamSplitRequest& request, const PieceSizeRule& rule,
                       ProgressDisplay& progress);
