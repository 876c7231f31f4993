/*
 * Turns the program's parameters into actions in two passes. First, bare paths of readable files
 * are rewritten as "/bigfile=" or "/smallfiles=" options, depending on whether they read as pieces
 * of a series. Then each entry is matched by case-insensitive prefix against OptionKeywords. The
 * index of the matching keyword picks its kind from kKindOfKeyword, so the two arrays must stay in
 * the same order.
 */
#include "planning/command_line.h"

#include <string_view>

#include "common/numbers.h"
#include "engine/join_journal.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/file_selection.h"
#include "planning/series_discovery.h"
#include "platform/files.h"

namespace {

// Entry k is the kind of OptionKeywords[k]; the static_assert below catches a difference in length
// but not a reordering.
constexpr CommandKind kKindOfKeyword[] = {
    CommandKind::kBigFile,      CommandKind::kSmallFiles, CommandKind::kBaseSize,
    CommandKind::kSplit,        CommandKind::kMinimize,   CommandKind::kExit,
    CommandKind::kSelfUnitFile, CommandKind::kJoinFolder, CommandKind::kJoin,
    CommandKind::kVerify,       CommandKind::kRecovery};
static_assert(std::size(kKindOfKeyword) == OptionKeywords.size());

// Only A to Z are folded; all other bytes, including UTF-8, stay as they are.
std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::vector<std::string> RewriteFileParameters(const std::vector<std::string>& parameters,
                                               const std::string& ending) {
  std::vector<std::string> entries = parameters;
  for (size_t i = 1; i < entries.size(); ++i) {
    // Entries that are not readable files, such as options and missing names, pass through
    // unchanged.
    if (platform::FileSize(entries[i]) < 0) continue;
    const std::string full = AbsolutePath(entries[i]);
    // Another tool's piece only when its series goes on: a lone "x.001" is a file to split.
    // So is an interrupted restore's journal, and a later piece whose first went into one.
    const bool piece = EndsWithFirstPiece(full, ending) || IsJournalName(full) ||
                       !GoneFirstPieceOf(full, ending).empty() ||
                       IsLonePieceOfOtherSeries(full, ending, PieceOnDisk);
    // For example, "movie.mkv" run in /home/u becomes "/bigfile=/home/u/movie.mkv".
    entries[i] = (piece ? "/smallfiles=" : "/bigfile=") + full;
  }
  return entries;
}

std::vector<CommandAction> ReadOptions(const std::vector<std::string>& entries) {
  std::vector<CommandAction> actions;
  for (size_t i = 1; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    const std::string lower = AsciiLowerCase(entry);
    // The first keyword that matches wins, which is why "/joinfolder=" must come before "/join".
    for (size_t k = 0; k < OptionKeywords.size(); ++k) {
      const std::string_view keyword = OptionKeywords[k];
      // substr clips at the entry's end, so an entry shorter than the keyword just fails to match.
      if (std::string_view(lower).substr(0, keyword.size()) != keyword) continue;
      // The value is cut from the original entry, not from the lower-cased copy, so names keep
      // their case.
      CommandAction action{kKindOfKeyword[k], entry.substr(keyword.size())};
      if (action.kind == CommandKind::kSplit || action.kind == CommandKind::kMinimize ||
          action.kind == CommandKind::kExit || action.kind == CommandKind::kJoin ||
          action.kind == CommandKind::kVerify) {
        action.value.clear();  // "/exitnow" is "/exit"; the rest means nothing
      } else if (action.kind == CommandKind::kJoinFolder && action.value.empty()) {
        // This gets a kind of its own so the window can stop instead of restoring into the working
        // folder.
        action.kind = CommandKind::kNoJoinFolder;
      } else if (action.kind == CommandKind::kRecovery) {
        // "/recovery=5" gives 5; "/recovery=200" or "/recovery=x" gives kBadRecovery with number
        // 0, keeping the text.
        action.number = IsWholeNumber(action.value) ? ReadNumber(action.value) : -1;
        if (action.number < 0 || action.number > kMostRecoveryPieces) {
          action.kind = CommandKind::kBadRecovery;
          action.number = 0;
        }
      } else if (action.kind == CommandKind::kBaseSize) {
        if (IsWholeNumber(action.value)) {
          // The row number is passed on unchecked and counted from 1.
          action.number = ReadNumber(action.value);
        } else {
          action.kind = CommandKind::kBadBaseSize;
        }
      }
      actions.push_back(std::move(action));
      // Each entry gives at most one action.
      break;
    }
  }
  return actions;
}

std::vector<CommandAction> ReadCommandLine(const std::vector<std::string>& parameters,
                                           const std::string& ending) {
  return ReadOptions(RewriteFileParameters(parameters, ending));
}
