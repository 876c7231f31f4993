#pragma once
// The recovery files of a split of standard input, made once its pieces are written: the
// sizes are known only then, and the input can not be read again, so the pieces are.
#include <cstdint>
#include <string>
#include <vector>

class ProgressDisplay;

// Writes the set for the pieces base + ending + 1, 2, ... of these sizes (index 0 holds none)
// beside them, with a progress line over their bytes and Ctrl+C as Stop. Nothing for R = 0 or
// a single piece. The recovery slices count against ramPercent of the memory and spill to a
// file beyond it. Returns the exit code, having said why when it is not kExitDone.
int WriteRecoveryOfPieces(const std::string& base, const std::string& ending,
                          const std::vector<int64_t>& sizes, int32_t recoveryPieces,
                          int32_t ramPercent, ProgressDisplay& progress);
