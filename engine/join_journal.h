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
// nullopt when there is none, or it cannot be read or is not a journal.
std::optional<JoinJournal> ReadJoinJournal(const std::string& path);

// A join that was interrupted and can be continued: its journal, and how its file stands.
struct InterruptedJoin {
  std::string journalPath;
  std::string joinFile;  // the file it builds, beside the journal
  JoinJournal journal;
};
// The interrupted join into target, when its journal records at least one piece and its file
// is there (or, before the rename of a consuming join's first piece, that piece). A journal
// whose join had placed its file already (every piece in, the file gone) is no interruption.
std::optional<InterruptedJoin> FindInterruptedJoin(const std::string& target);
// The same from the journal itself, picked by name.
std::optional<InterruptedJoin> InterruptedJoinOfJournal(const std::string& journalPath);
// Whether the journal is of this series.
bool JournalOfSeries(const JoinJournal& journal, const std::string& base, const std::string& ending,
                     const SeriesForm& form);
