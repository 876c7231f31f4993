/*
 * Produces a POSIX sh script that rejoins split pieces. BuildRejoinScriptText first refuses any
 * name that would break a line. It then appends to one Lines buffer in a fixed order: header
 * comments and shell options, the shell functions, the change into the script's own folder, one
 * restore call per series, and a summary that sets the exit status. The functions must come before
 * the restore calls, because sh defines a function only when it reaches it. AnyRecovery decides
 * once whether the advice lines are emitted at all.
 */
#include "batch/rejoin_script_text.h"

#include <algorithm>
#include <cctype>

#include "batch/cp850.h"
#include "common/globals.h"
#include "common/numbers.h"
#include "naming/naming.h"
#include "texts/help.h"

namespace {

bool HasLineBreakOrNul(std::string_view name) {
  // The view is given length 3 so that the NUL belongs to the set; built from the bare literal, it
  // would end at the NUL.
  return name.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

// A comment line ends at a line break; a date text could hold one in some odd format.
std::string OnOneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

std::string Said(int text) {
  return "say " + ShellQuoted(Text(text));
}

// A message followed by a name the script holds in a variable.
std::string SaidWith(int text, const std::string& variable) {
  // The double-quoted variable follows the closing quote with no blank, so sh joins them into one
  // argument, like say '<text>'"$big".
  return Said(text) + "\"$" + variable + "\"";
}

// Collects the script's bytes. counted_ grows by each line plus its newline, so it equals
// bytes_.size(), including line breaks embedded in a multi-line entry.
class Lines {
 public:
  void Add(const std::string& line) {
    bytes_ += line;
    bytes_ += '\n';
    counted_ += static_cast<int64_t>(line.size()) + 1;
  }
  void Add(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) Add(line);
  }
  std::string& Bytes() { return bytes_; }
  int64_t Counted() const { return counted_; }

 private:
  std::string bytes_;
  int64_t counted_ = 0;
};

std::optional<std::string> FirstRefusedName(const SelfUnitRequest& request,
                                            const std::string& scriptName) {
  for (const SelfUnitSeries& series : request.series) {
    const std::string big = FileNamePart(series.bigFilePath);
    if (HasLineBreakOrNul(big)) return big;
    const std::string base = FileNamePart(series.pieceBasePath);
    // At least one piece is checked, since AddSeries writes at least one even for a count of zero.
    // Only bare file names are checked, because only those go into the script.
    for (int32_t k = 1; k <= std::max(series.pieceCount, 1); ++k) {
      const std::string piece = PieceName(base, request.ending, k);
      if (HasLineBreakOrNul(piece)) return piece;
    }
  }
  if (HasLineBreakOrNul(scriptName)) return scriptName;
  return std::nullopt;
}

void AddHeader(Lines& lines, const SelfUnitRequest& request, const std::string& scriptName) {
  // set -u turns an unset variable into an error instead of an empty word. set -C makes the >
  // redirection into the temporary file fail when a file of that name already exists, rather than
  // overwrite it.
  lines.Add({"#!/bin/sh",
             OnOneLine("# " + Text(kTextSelfUnitingFileHeader) + " " + request.dateTime),
             OnOneLine("# " + Text(kTextCreatedBy) + Text(kTextSlivver) + ", " +
                       LowerCaseText(Text(kTextVersion)) + " " + ProgramVersion),
             OnOneLine("# " + Text(kTextScriptRunWith) + ShellQuoted(scriptName)),
             "# Plain POSIX sh. Every name is in single quotes, so no name can make it run",
             "# anything.", "set -u", "set -C", ""});
}

bool AnyRecovery(const SelfUnitRequest& request) {
  return std::any_of(request.series.begin(), request.series.end(),
                     [](const SelfUnitSeries& series) { return !series.recoveryIndex.empty(); });
}

// After a message on a bad piece, where the series has recovery files: the line that repairs
// the pieces with par2 (each series sets advice before it is restored).
std::string Advised(bool advises, const std::string& indent) {
  // The leading newline puts the call on a line of its own within the same Lines entry.
  return advises ? "\n" + indent + "advise" : std::string();
}

// The functions each series calls with: NUMBER BIG TOTAL [PIECE SIZE SHA256]...
void AddFunctions(Lines& lines, bool removePieces, bool advises) {
  // say prints through printf '%s\n', so a message holding % or backslashes comes out as it
  // stands.
  lines.Add({"remove=" + std::string(removePieces ? "1" : "0"), "failed=0", "", "say() {",
             "  printf '%s\\n' \"$1\"", "}", ""});
  if (advises) {
    // quote wraps its argument for sh at run time. For a'b the loop appends a and '\'' and leaves
    // b, so q ends as 'a'\''b'.
    lines.Add({"advice=",
               "advise() {",
               "  if [ -n \"$advice\" ]; then",
               "    say \"$advice\"",
               "  fi",
               "}",
               "",
               "# $1 single-quoted for sh into q, a ' written as '\\''.",
               "quote() {",
               "  q=",
               "  r=$1",
               "  while :; do",
               "    case $r in",
               "      *\\'*)",
               "        q=$q${r%%\\'*}\\'\\\\\\'\\'",
               "        r=${r#*\\'}",
               "        ;;",
               "      *) break ;;",
               "    esac",
               "  done",
               "  q=\\'$q$r\\'",
               "}",
               ""});
  }
  // The hasher is chosen once; an empty hasher matters only when some piece has a hash. Files are
  // read through <, so the tools print no file name, and digest keeps the text before the first
  // blank.
  lines.Add({"hasher=",
             "if command -v sha256sum >/dev/null 2>&1; then",
             "  hasher=sha256sum",
             "elif command -v shasum >/dev/null 2>&1; then",
             "  hasher=shasum",
             "fi",
             "",
             "# The SHA-256 of file $1 into d. sha256sum -c is not used: BusyBox's refuses the",
             "# comment lines of Slivver's checksum list.",
             "digest() {",
             "  if [ \"$hasher\" = sha256sum ]; then",
             "    d=$(sha256sum < \"./$1\") || return 1",
             "  else",
             "    d=$(shasum -a 256 < \"./$1\") || return 1",
             "  fi",
             "  d=${d%% *}",
             "}",
             "",
             "# The size of file $1 into n (macOS's wc puts blanks before it).",
             "size() {",
             "  n=$(wc -c < \"./$1\") || n=",
             "  n=${n##* }",
             "}",
             ""});
  // Skips NUMBER BIG TOTAL, then walks the triples and reports every missing or wrong-sized piece
  // instead of stopping at the first. It sets hashed in restore's scope, which restore reset to 0.
  lines.Add({"check_pieces() {",
             "  shift 3",
             "  ok=0",
             "  while [ \"$#\" -ge 3 ]; do",
             "    if [ ! -f \"./$1\" ]; then",
             "      " + SaidWith(kTextMissingPiece, "1") + Advised(advises, "      "),
             "      ok=1",
             "    else",
             "      size \"$1\"",
             "      if [ \"$n\" != \"$2\" ]; then",
             "        " + SaidWith(kTextWrongSize, "1") + Advised(advises, "        "),
             "        ok=1",
             "      fi",
             "    fi",
             "    if [ -n \"$3\" ]; then",
             "      hashed=1",
             "    fi",
             "    shift 3",
             "  done",
             "  if [ \"$hashed\" = 1 ] && [ -z \"$hasher\" ]; then",
             "    " + SaidWith(kTextScriptNoHasher, "big"),
             "    ok=1",
             "  fi",
             "  return \"$ok\"",
             "}",
             ""});
  // made=1 sits inside the braces, which run only after the redirection has opened the file. So
  // under set -C, a temporary file that appeared meanwhile is never written or removed.
  // verify_pieces hashes the pieces after the join and checks only those that have a hash.
  lines.Add({"join_pieces() {",
             "  shift 3",
             "  {",
             "    made=1",
             "    while [ \"$#\" -ge 3 ]; do",
             "      cat -- \"./$1\" || return 1",
             "      shift 3",
             "    done",
             "  } > \"./$temp\"",
             "}",
             "",
             "verify_pieces() {",
             "  shift 3",
             "  ok=0",
             "  while [ \"$#\" -ge 3 ]; do",
             "    if [ -n \"$3\" ]; then",
             "      if ! digest \"$1\" || [ \"$d\" != \"$3\" ]; then",
             "        " + SaidWith(kTextWrongContent, "1") + Advised(advises, "        "),
             "        ok=1",
             "      fi",
             "    fi",
             "    shift 3",
             "  done",
             "  return \"$ok\"",
             "}",
             "",
             "remove_pieces() {",
             "  shift 3",
             "  while [ \"$#\" -ge 3 ]; do",
             "    rm -f -- \"./$1\" || " + SaidWith(kTextCouldNotDeleteFile, "1"),
             "    shift 3",
             "  done",
             "}",
             ""});
  // exists also tests -L, because -e follows a link and would call a dangling link absent. restore
  // checks the target again just before mv, since mv would replace a file that appeared during the
  // join. The joined size must equal TOTAL.
  lines.Add({"exists() {",
             "  [ -e \"./$1\" ] || [ -L \"./$1\" ]",
             "}",
             "",
             "# The pieces are joined into a file of their own, renamed only when it is complete",
             "# and checked; the pieces stay unless everything checked out.",
             "restore() {",
             "  big=$2",
             "  if exists \"$big\"; then",
             "    " + SaidWith(kTextScriptTargetExists, "big"),
             "    return 1",
             "  fi",
             "  hashed=0",
             "  check_pieces \"$@\" || return 1",
             "  temp=Slivver-$$-$1.part",
             "  while exists \"$temp\"; do",
             "    temp=_$temp",
             "  done",
             "  made=0",
             "  if ! join_pieces \"$@\"; then",
             "    if [ \"$made\" = 1 ]; then",
             "      rm -f -- \"./$temp\"",
             "    fi",
             "    " + SaidWith(kTextScriptCouldNotWrite, "big"),
             "    return 1",
             "  fi",
             "  size \"$temp\"",
             "  if [ \"$n\" != \"$3\" ]; then",
             "    rm -f -- \"./$temp\"",
             "    " + SaidWith(kTextScriptCouldNotWrite, "big"),
             "    return 1",
             "  fi",
             "  if [ \"$hashed\" = 1 ]; then",
             "    " + Said(kTextScriptChecking),
             "    if ! verify_pieces \"$@\"; then",
             "      " + SaidWith(kTextScriptJoinedKept, "temp"),
             "      return 1",
             "    fi",
             "  fi",
             "  if exists \"$big\"; then",
             "    rm -f -- \"./$temp\"",
             "    " + SaidWith(kTextScriptTargetExists, "big"),
             "    return 1",
             "  fi",
             "  if ! mv -- \"./$temp\" \"./$big\"; then",
             "    " + SaidWith(kTextScriptCouldNotWrite, "big"),
             "    return 1",
             "  fi",
             "  " + SaidWith(kTextScriptRestored, "big"),
             "  if [ \"$remove\" = 1 ]; then",
             "    remove_pieces \"$@\"",
             "  fi",
             "}",
             ""});
}

// Into the script's own folder: $0 may be a bare name, a relative or a full path, and a
// folder name may begin with '-' or end with a line break. With advice, the folder's full path
// too: the par2 line it prints must work wherever it is pasted.
void AddChangeToOwnFolder(Lines& lines, bool advises) {
  // printf x stops the command substitution from stripping trailing line breaks of the folder
  // name; ${here%?x} then drops the x and dirname's own newline. A relative result gets ./ so that
  // cd neither searches CDPATH nor reads a bare - as the previous folder.
  lines.Add({"if here=$(dirname -- \"$0\" && printf x); then", "  here=${here%?x}", "else",
             "  here=.", "fi", "case $here in", "  /*) ;;", "  *) here=./$here ;;", "esac",
             "if ! cd -- \"$here\"; then", "  " + SaidWith(kTextScriptNoFolder, "here"), "  exit 1",
             "fi"});
  if (advises) {
    // Uses the same trick for the full path the advice names; if pwd fails, the folder as reached
    // is used instead.
    lines.Add({"if folder=$(pwd && printf x); then", "  folder=${folder%?x}", "else",
               "  folder=$here", "fi"});
  }
  lines.Add({"", Said(kTextScriptRestores), Said(kTextRestoring), ""});
}

// The line that sets the advice of a series with recovery files: the par2 command with the
// index named by its full path, quoted when the script runs.
std::string AdviceLine(const std::string& index) {
  const std::string text = Text(kTextRunParRepair);
  // Without %1, the whole text comes before the path and nothing comes after it.
  const size_t mark = text.find("%1");
  const std::string before = text.substr(0, mark);
  const std::string after = mark == std::string::npos ? std::string() : text.substr(mark + 2);
  // Two script lines go into one entry. quote runs when the script does, since only then is the
  // folder known, and its result q is pasted between the two quoted halves of the text.
  return "quote \"$folder\"/" + ShellQuoted(index) + "\nadvice=" + ShellQuoted(before) + "\"$q\"" +
         ShellQuoted(after);
}

int64_t TotalSize(const PlannedSeries& pieces) {
  int64_t total = 0;
  for (const PlannedPiece& piece : pieces) total += piece.size;
  return total;
}

// A piece the plan does not cover gets no size any file can have, so its series fails
// cleanly instead of being joined unchecked.
void AddSeries(Lines& lines, int number, const SelfUnitSeries& series, const PlannedSeries& planned,
               const std::string& ending, bool advises) {
  // A plan shorter than the series leaves size -1 for the remaining pieces, and check_pieces
  // rejects that size. Planned entries beyond the piece count are dropped.
  PlannedSeries pieces(static_cast<size_t>(std::max(series.pieceCount, 1)), PlannedPiece{-1, {}});
  std::copy_n(planned.begin(), std::min(planned.size(), pieces.size()), pieces.begin());
  const std::string base = FileNamePart(series.pieceBasePath);
  if (advises) {
    // A series without recovery files clears advice, so the previous series' par2 line is not
    // printed for it.
    lines.Add(series.recoveryIndex.empty() ? "advice=" : AdviceLine(series.recoveryIndex));
  }
  lines.Add("restore " + NumberText(number) + " " + ShellQuoted(FileNamePart(series.bigFilePath)) +
            " " + ShellQuoted(NumberText(TotalSize(pieces))) + " \\");
  for (size_t k = 1; k <= pieces.size(); ++k) {
    const PlannedPiece& piece = pieces[k - 1];
    lines.Add("  " + ShellQuoted(PieceName(base, ending, static_cast<int64_t>(k))) + " " +
              ShellQuoted(NumberText(piece.size)) + " " + ShellQuoted(piece.sha256) + " \\");
  }
  // Every earlier line ends in a backslash, so the whole series forms one restore command that
  // this line closes. A failed series sets failed but does not stop the series after it.
  lines.Add("  || failed=1");
  lines.Add("");
}

}  // namespace

bool IsRejoinScriptName(std::string_view path) {
  const std::string_view ending = kRejoinScriptEnding;
  if (path.size() < ending.size()) return false;
  // Each character of the path is lowered and compared with the ending as written, so x.SH and
  // x.Sh both count.
  return std::equal(ending.begin(), ending.end(), path.end() - ending.size(), [](char e, char c) {
    return std::tolower(static_cast<unsigned char>(c)) == e;
  });
}

std::string AsRejoinScriptName(std::string path) {
  if (IsRejoinScriptName(path)) return path;
  const std::string_view batch = ".bat";
  // Only a name longer than .bat loses it. So .bat alone becomes .bat.sh, Join.BAT becomes
  // Join.sh, and notes becomes notes.sh.
  if (path.size() > batch.size()) {
    std::string ending = path.substr(path.size() - batch.size());
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == batch) path.resize(path.size() - batch.size());
  }
  return path + kRejoinScriptEnding;
}

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Inside single quotes nothing is special except the quote itself, so it is closed, escaped
      // and reopened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

SelfUnitText BuildRejoinScriptText(const SelfUnitRequest& request,
                                   const std::vector<PlannedSeries>& planned,
                                   const std::string& scriptName) {
  SelfUnitText text;
  text.refusedName = FirstRefusedName(request, scriptName);
  // A refused name returns the text with no bytes.
  if (text.refusedName) return text;

  Lines lines;
  AddHeader(lines, request, scriptName);
  const bool advises = AnyRecovery(request);
  AddFunctions(lines, request.removeSmallFiles, advises);
  AddChangeToOwnFolder(lines, advises);
  for (size_t i = 0; i < request.series.size(); ++i) {
    AddSeries(lines, static_cast<int>(i) + 1, request.series[i],
              i < planned.size() ? planned[i] : PlannedSeries(), request.ending, advises);
  }
  // The script's exit status is failed, which stays 0 only when every series was restored.
  lines.Add({"if [ \"$failed\" = 0 ]; then", "  " + Said(kTextFilesRestored), "else",
             "  " + Said(kTextScriptNotAllRestored), "fi", "exit \"$failed\""});

  text.bytes = std::move(lines.Bytes());
  // Read from the counter, which stays valid after the bytes were moved out.
  text.countedBytes = lines.Counted();
  return text;
}
