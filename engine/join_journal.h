#pragma once
// The journal of a join: a small text file beside the file a join builds, which says how far
// the join got, so one that was stopped, failed or killed can be continued from there. It is
// replaced whole (a temporary file, a flush, a rename) and always lags behind the file: a
// piece is recorded only once its bytes are on the medium, and only then may a join that
// consumes its pieces delete it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "naming/series_form.h"
#include "platform/files.h"

// A piece whose bytes are in the join's file.
struct JournalPiece {
  int64_t fileSize = 0;       // the join's file once the piece was in it
  platform::FileStamp stamp;  // the piece as it was read
  // SHA-256 (hex) of the piece's first and last 4 KiB (the whole piece when smaller), as the
  // join's file holds them; empty in journals written before they were recorded.
  std::string head;
  std::string tail;
};

struct JoinJournal {
  std::string target;  // the name the joined file takes
  std::string base;    // the series: base, ending and form name its pieces
  std::string ending;
  SeriesForm form;
  bool consuming = false;                // its pieces are deleted as they go into the file
  std::vector<int64_t> sizes;            // the pieces' sizes, piece n at [n]; [0] holds none
  std::vector<JournalPiece> done;        // pieces 1.. in order that are in the file
  std::optional<platform::FileId> file;  // the join's file, once it is there
  bool verified = false;                 // every check passed; only the rename into place was left
  int32_t PieceCount() const { return sizes.empty() ? 0 : static_cast<int32_t>(sizes.size()) - 1; }
  int32_t PiecesDone() const { return static_cast<int32_t>(done.size()); }
  // The size the join's file has once the pieces recorded are in it.
  int64_t FileSize() const { return done.empty() ? 0 : done.back().fileSize; }
  // Where piece n (from 1, recorded as done) begins in the join's file.
  int64_t OffsetOf(int32_t n) const {
    return n <= 1 ? 0 : done[static_cast<size_t>(n) - 2].fileSize;
  }
  // Whether it records each piece's ends, so the file and the pieces can be checked.
  bool RecordsEnds() const;
};

// The name a join into target builds its file under (shortened where the name would grow too
// long) and where its journal lies.
std::string JoinFileOf(const std::string& target);
std::string JournalOf(const std::string& joinFile);
// The file a join into this target writes when it renames into place: the target, or the file
// a link there leads to; empty when the name holds anything but a plain file.
std::string JoinPlaceOf(const std::string& target);
// The journal of a join into target (which need not exist yet), wherever it would lie.
std::string JournalOfTarget(const std::string& target);
bool IsJournalName(const std::string& path);

// Writes the journal under path through path + ".new", a flush and a rename, then flushes the
// folder. False, with the reason, when any of that fails; whatever was under path stays.
bool WriteJoinJournal(const std::string& path, const JoinJournal& journal,
                      platform::Error* error = nullptr);
// nullopt when there is none, or it cannot be read or is not a journal. Its lines are read as
// hostile input: a number out of range, a line twice, one missing or out of order, and the
// journal is no journal.
std::optional<JoinJournal> ReadJoinJournal(const std::string& path);

// A join that was interrupted and can be continued: its journal, and how its file stands.
struct InterruptedJoin {
  std::string journalPath;
  std::string joinFile;  // the file it builds, beside the journal
  JoinJournal journal;   // its target rebuilt from the journal's own folder
  // Whether its series lies in the journal's folder too. Only then may the journal itself
  // name the series to restore; otherwise the user's own choice of series must match it.
  bool seriesBeside = false;
};
// What lies under a journal's name.
enum class JournalStanding {
  kNone,     // no journal, or one of a join that took nothing in or has ended
  kRefused,  // one that cannot be trusted: unreadable, or naming files outside its folder
  kFound,    // an interrupted join
};
struct JournalLookup {
  JournalStanding standing = JournalStanding::kNone;
  std::optional<InterruptedJoin> join;
};
// The journal's target and series must be plain names; the target the one the journal's own
// name implies, in the journal's folder (compared by device and inode).
JournalLookup LookUpJournal(const std::string& journalPath);
// The interrupted join into target, when its journal records at least one piece and its file
// is there (or, before the rename of a consuming join's first piece, that piece). A journal
// whose join had placed its file already (every piece in, the file gone) is no interruption;
// nor is a refused one.
std::optional<InterruptedJoin> FindInterruptedJoin(const std::string& target);
// The file a join into target builds, when it is there without a journal to continue it.
std::optional<std::string> JoinFileWithoutJournal(const std::string& target);
// The same from the journal itself, picked by name.
std::optional<InterruptedJoin> InterruptedJoinOfJournal(const std::string& journalPath);
// Whether the journal is of this series.
bool JournalOfSeries(const JoinJournal& journal, const std::string& base, const std::string& ending,
                     const SeriesForm& form);
