#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The options, in the order they are tried. "/join" is the start of "/joinfolder=", so the
// longer one is tried first; of the others none is the start of another ("/verify" neither).
inline constexpr std::array<const char*, 11> OptionKeywords{
    "/bigfile=",      "/smallfiles=", "/basesize=", "/split",  "/minimize", "/exit",
    "/selfunitfile=", "/joinfolder=", "/join",      "/verify", "/recovery="};

// The most recovery pieces a split can be asked for.
inline constexpr int64_t kMostRecoveryPieces = 100;

enum class CommandKind {
  kBigFile,       // value: a file name pattern; select its readable files to split
  kSmallFiles,    // value: a file name pattern; select its first pieces and find the series
  kBaseSize,      // number: a row counted from 1 (rows outside the table are ignored)
  kBadBaseSize,   // value: the "/basesize=" text that is not a whole number
  kSplit,         // flag
  kMinimize,      // flag
  kExit,          // flag
  kSelfUnitFile,  // value: the batch file's path; also sets its flag
  kJoinFolder,    // value: the folder the big file is restored into, for this run only
  kNoJoinFolder,  // "/joinfolder=" with nothing after it, which must not mean the working folder
  kJoin,          // flag: restores the selected series after all parameters
  kVerify,        // flag: checks the selected series against their checksum lists, likewise
  kRecovery,      // number: recovery pieces of this run's splits, 0 to kMostRecoveryPieces
  kBadRecovery,   // value: the "/recovery=" text that is no such number
};

struct CommandAction {
  CommandKind kind;
  std::string value;   // as written on the command line, letters unchanged
  int64_t number = 0;  // kBaseSize only
};

// First pass. parameters[0] is the program's own path and stays as it is. Every other
// parameter that names a readable file becomes "/smallfiles=" + its full path when the path
// ends with ending + "1" (case counts) or is a piece of another tool's series whose first and
// second pieces are there, else "/bigfile=" + its full path. A relative name is
// made full from the working directory.
std::vector<std::string> RewriteFileParameters(const std::vector<std::string>& parameters,
                                               const std::string& ending);

// Second pass over the entries after the program's path: each entry that starts with a
// keyword (letters in any case) gives one action, in the entries' order; the others are
// ignored.
std::vector<CommandAction> ReadOptions(const std::vector<std::string>& entries);

// Both passes: what the command line asks for, in order. The window carries the actions out
// one after the other, stops early where an action fails (a "/bigfile=" that selects nothing,
// a kBadBaseSize, a kNoJoinFolder), and after the last one runs the split, join and verify asked
// for, with what their flags ask for.
std::vector<CommandAction> ReadCommandLine(const std::vector<std::string>& parameters,
                                           const std::string& ending);
