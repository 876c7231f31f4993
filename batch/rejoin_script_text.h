#pragma once
// The self-uniting file as a POSIX sh script, for restoring on Linux or macOS without Slivver.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/self_unit_text.h"

// A self-uniting file whose name ends so is written as the rejoin script.
inline constexpr const char* kRejoinScriptEnding = ".sh";

bool IsRejoinScriptName(std::string_view path);

// The name the shell entry of the save dialog gives: a batch file's ".bat" (any case), as the
// dialog proposes it, becomes ".sh"; another name without ".sh" gets it added.
std::string AsRejoinScriptName(std::string path);

// What the script checks of one piece before it trusts it.
struct PlannedPiece {
  int64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits; empty when the split wrote no checksums
};

// The pieces of one series, piece k at [k - 1].
using PlannedSeries = std::vector<PlannedPiece>;

// The script that restores every series of the request in the folder that holds it: each
// piece must be there with its planned size (and hash, where known), no target is replaced,
// the pieces are joined into a temporary file that is renamed only when complete, and the
// pieces are deleted only when request.removeSmallFiles is on and everything checked out.
// planned[i] belongs to request.series[i]. Every name is single-quoted, so no name can make the
// script run anything; only a name with a NUL or a line break is refused (refusedName, and
// bytes empty). scriptName is the script's own bare name, for the line that tells how to run it.
SelfUnitText BuildRejoinScriptText(const SelfUnitRequest& request,
                                   const std::vector<PlannedSeries>& planned,
                                   const std::string& scriptName);

// text between single quotes for sh, a ' written as '\''.
std::string ShellQuoted(std::string_view text);
