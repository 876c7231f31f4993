#pragma once
// The subcommands; argv[0] is the subcommand's name. Each returns the exit code.
#include <cstdint>
#include <string>

class ProgressDisplay;

int RunSplit(int argc, char** argv);
int RunJoin(int argc, char** argv);
int RunVerify(int argc, char** argv);
int RunRepair(int argc, char** argv);

// A split of standard input into base + ending + n: pieces of the sizes the rule gives, as
// the bytes arrive.
struct StreamSplitRequest {
  std::string base;
  std::string ending;
  bool writeChecksums = true;
  int cutAfter = -1;  // 0..255, or -1 for none
  int32_t recoveryPieces = 0;
  int32_t ramPercent = 10;  // the memory limit the recovery slices count against
};

// A join of the pieces to standard output.
struct StreamJoinRequest {
  std::string target;  // the restored file's path, for the list's whole-file line
  std::string ending;
};

struct NamedSeries;

// Checks a series against its checksum list as "Verify the smaller files" does: one line per
// bad or missing piece, and with summary, one line for the series. Returns the exit code.
int CheckNamedSeries(const NamedSeries& series, const std::string& ending,
                     ProgressDisplay& progress, bool summary);
