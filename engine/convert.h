#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/block_sharing.h"
#include "engine/join_check.h"
#include "engine/join_journal.h"
#include "engine/metered_window.h"
#include "engine/progress_meter.h"
#include "engine/recovery_split.h"
#include "engine/transfer_buffer.h"
#include "integrity/background_hasher.h"
#include "integrity/manifest.h"
#include "naming/series_form.h"
#include "platform/files.h"

class TransferWindow;

// Set by the Stop button (or closing the window during a transfer), cleared by the transfer
// when it reacts.
extern bool StopRequested;

// The range a split transfers and the modes of extraction and appending. The window keeps
// it (the Extract dialog edits it) and hands it to every call; all 0 or false at start-up.
struct TransferRange {
  int64_t SplitOffset = 0;  // bytes of the big file skipped first, while ExtractOn
  int64_t SplitLength = 0;  // bytes a split transfers: the extraction length, else the file
  bool ExtractOn = false;
  bool AppendOn = false;
};

// Result codes of Split and Join.
inline constexpr int32_t kDone = 0;
inline constexpr int32_t kSizeMismatch = -1;
inline constexpr int32_t kBigFileUnreadable = -89;
inline constexpr int32_t kTargetUnwritable = -90;
inline constexpr int32_t kNotAllMedia = -91;
inline constexpr int32_t kSinglePiece = -104;
inline constexpr int32_t kStopped = -157;
// A planned piece is larger than the largest file the pieces' medium holds; nothing was
// written. Its message is text 248, the number 7 minus the code, as for -89 to -91.
inline constexpr int32_t kPieceTooLarge = -241;
// A verified join found a piece, or the restored file, unlike its checksum list (text 266), or
// could not read the list that lies beside the pieces (text 267); the finding names the file.
inline constexpr int32_t kChecksumMismatch = -259;
inline constexpr int32_t kManifestUnusable = -260;
// An interrupted join that consumed pieces was not continued: it cannot start afresh (text
// 363). One that was to be continued could not be: its file is missing or shorter than its
// journal records (text 364). A join that copies finds too little free space for the whole
// file beside its pieces (text 365); nothing was written.
inline constexpr int32_t kCannotStartAfresh = -356;
inline constexpr int32_t kCannotContinue = -357;
inline constexpr int32_t kNoRoomForJoin = -358;
// An interrupted join was not continued, and nothing was changed: a piece or its file is not
// what its journal records, or the journal is too old to record it (text 494); or the journal
// cannot be trusted at all (text 495). The failure names the file.
inline constexpr int32_t kJournalMismatch = -487;
inline constexpr int32_t kJournalRefused = -488;
// A join that deletes its pieces as it goes finds too little free space even for that (text
// 490); one into a folder on another file system than its pieces finds too little for the
// whole file there (text 491). Nothing was written.
inline constexpr int32_t kNoRoomToConsume = -483;
inline constexpr int32_t kNoRoomOnOtherFileSystem = -484;

// Moves bytes between one big file and its numbered series of pieces.
class Convert {
 public:
  Convert() = default;
  Convert(const Convert&) = delete;
  Convert& operator=(const Convert&) = delete;

  // The window the transfer reports to and asks through. Without one, nothing is shown
  // and every question is answered No.
  void SetWindow(TransferWindow* window) { window_ = window; }
  // The clock that speed, time left and slice sizes are measured with.
  void SetClock(Clock clock) { meter_.SetClock(std::move(clock)); }

  int32_t PieceCount = 0;
  std::string BigFilePath;
  std::string PieceBasePath;
  std::string CurrentPiecePath;
  std::string PieceSizeText;
  int64_t BigFileBytes = 0;
  int64_t OldTargetSize = 0;
  std::vector<int64_t> PieceSizes;  // index 0 holds no piece
  int32_t EraseDepth = 0;
  int32_t BlockSize = 0;
  int32_t CutBack = 0;
  int64_t BlockPlan = 0;
  std::string FreeDrive;  // mount point examined in free-space mode
  // Set by a split that was to delete the big file but kept it, because the file under its
  // name was no longer the one that was read. The pieces are sound all the same.
  bool BigFileKept = false;
  // Set by a join whose every piece and whole file matched the checksum list beside them.
  bool JoinVerified = false;
  // Set by a split whose checksum file (or its copy beside the big file) could not be
  // written; the user was told. The pieces are sound all the same.
  bool ManifestNotWritten = false;
  // Set by a split whose recovery files could not be written or made; the user was told and
  // the big file was kept.
  bool RecoveryNotWritten = false;
  // The copy of the checksum list beside the big file that a split left unwritten, since a
  // list of another series has its name there; empty when none was.
  std::string ManifestCopyKept;
  // What of a hashed split's or join's output shares data blocks with its input (btrfs,
  // XFS): those bytes took no extra space.
  BlockSharing Sharing;
  // Set by a join that failed or was stopped but kept what it had joined, with its journal,
  // so that it can be continued: the file that holds it. Empty otherwise.
  std::string RestoreKept;
  // Set by a join that deleted each piece as soon as it was in the file (consumed it).
  bool PiecesConsumed = false;
  // Set by a join that failed or was stopped after pieces it holds in RestoreKept were deleted
  // (this run or one before it): how many of the series' pieces that file holds, and the
  // pieces still there on their own, by number. inFile is 0 when no piece is gone.
  struct TakenIn {
    int32_t inFile = 0;
    int32_t count = 0;
    std::map<int32_t, std::string> stillThere;
  };
  TakenIn PiecesTakenIn;
  // Why a split wrote no recovery files although they were asked for; empty otherwise.
  std::string RecoveryNote;
  // The recovery files the last split wrote.
  std::vector<std::string> RecoveryFilesWritten;
  // The bare name of the recovery set's index the last split wrote, for the self-uniting
  // file's advice; empty when it wrote no recovery files.
  std::string WrittenRecoveryIndex(std::string_view ending) const;

  // What one Split or Join call asks for.
  struct Request {
    int32_t ramPercent = 0;   // of physical memory, the most a block takes
    int32_t filePercent = 0;  // of the piece, the least a block takes
    std::string ending;       // between PieceBasePath and the piece number
    int32_t pauseMode = 2;    // 0 before every piece, 1 on removable media, 2 never
    bool freeSpace = false;   // pieces sized by the free space of their medium
    bool removeSmall = false;
    bool removeBig = false;
    bool erase = false;
    bool cutOn = false;
    int32_t cutCode = -1;
    // A split writes a checksum file beside its pieces (not for extraction or appending).
    bool writeChecksums = false;
    // A split writes recovery files that rebuild up to this many lost or damaged pieces.
    int32_t recoveryPieces = 0;
    TransferRange range{};
    // How the pieces are named: Slivver's own series, or one another tool wrote (joins only).
    SeriesForm form{};
    // Continues the interrupted join of this series that the journal beside the target
    // records (joins only); without such a journal the join starts afresh.
    bool resume = false;
    // A journal written before it recorded each piece's ends proves less: it is continued
    // only when a person was asked and said yes.
    bool resumeUnproven = false;
    // Pieces read from elsewhere (joins only): piece number -> the file rebuilt in the stead of
    // a damaged or missing piece on media that cannot be written.
    std::map<int64_t, std::string> standIns{};
    // Whether a join that deletes its pieces may take them in as it goes (consume them). Not
    // while recovery files know of a bad piece they have not rebuilt: the pieces consumed
    // before it would be gone from the set that could still rebuild it.
    bool mayConsume = true;
  };

  // A join runs without free space, deleting the big file, erasing and cut-at-character,
  // whatever the request says.
  int32_t Split(Request request);
  int32_t Join(Request request);

  // The file of the last call's latest failure and the system's reason for it (empty when it
  // gave none, as for a size that differs). Both empty when the call had no failure.
  struct Failure {
    std::string path;
    std::string reason;
  };
  const Failure& LastFailure() const { return lastFailure_; }
  // What the checksum list showed wrong in the last join; kind kNone when nothing.
  const CheckFinding& LastCheckFinding() const { return checkFinding_; }
  // "path: reason" for a person to read, or empty.
  std::string LastFailureDetail() const;

  // Size of a readable plain file, -1 when it cannot be opened.
  static int64_t FileSize(const std::string& path);
  // Adds PieceSizes[n] as a line of the piece list and selects it.
  void ListPieceSize(int32_t n);

  // Medium operations. EraseTree deletes the plain files of a folder and of every folder
  // below it on the same file system; folders and hidden files stay. EraseFiles deletes the
  // plain files directly inside one folder, reporting each.
  void EraseTree(const std::string& folder);
  void EraseFiles(const std::string& folder);

 private:
  // How the call leaves the loop: back to its start, or with a result code.
  struct Exit {
    bool restart = false;
    int32_t code = 0;
  };
  // A step of the loop either goes on (nullopt) or leaves it.
  using Step = std::optional<Exit>;
  // A piece a join has read, deleted once the whole target has been verified.
  struct JoinedPiece {
    std::string path;
    platform::FileStamp stamp;
  };

  // What bounds the blocks of every piece of a run.
  struct BlockLimits {
    int64_t bigSize = -1;  // of the big file when splitting; -1 when joining
    int64_t ramLimit = 0;
  };

  int32_t Transfer(Request request, bool splitting);
  Exit Attempt(Request& request, bool restarting);
  Exit SplitAttempt(Request& request);
  Exit JoinAttempt(Request& request, bool restarting);

  // Opening: the big file to split, or the target of a join.
  Step OpenBigFile(const Request& request);
  bool OpenTarget(bool restarting, const Request& request);
  // The end of a join's output (join_output.cpp): the file built beside the target takes the
  // target's name once everything has passed; after a failure it goes, and an append is cut
  // back to the size its file had.
  // Sets joinFile_ and joinTarget_, clearing a file a killed join left under joinFile_.
  bool ChooseJoinFile(bool ontoExisting, const Request& request);
  Step PlaceJoinedFile(Request& request);
  void DiscardJoinOutput();

  // Joins that keep a journal, continue from it and consume their pieces (consuming_join.cpp).
  // A continued join takes the series' count and sizes from its journal; a join that would
  // start afresh over one that consumed its pieces is refused.
  Step TakeJournalledSeries(const Request& request, bool pauses);
  // Opens what the join writes, from piece first on, with verified bytes in it already.
  Step OpenJoinOutput(Request& request, bool restarting, bool pauses, int32_t& first,
                      int64_t& verified);
  Step ContinueJoin(Request& request, JoinJournal journal, int32_t& first, int64_t& verified);
  bool ConsumesPieces(const Request& request, bool pauses) const;
  // Which pieces from first on are plain files of one name, to be taken in; sets consuming_
  // off when none is.
  void ChoosePiecesToConsume(const Request& request, int32_t first);
  Step RoomForJoin(int64_t inFileAlready, int32_t first, const Request& request);
  // Piece 1 becomes the file by a rename only when it is taken in; otherwise the join's file
  // is made as a copying join's is.
  bool RenamesFirstPiece() const { return consuming_ && consumable_.size() > 1 && consumable_[1]; }
  // After a piece is in the file and recorded: whether it goes now (taken in, still the very
  // plain file of one name that was read).
  bool TakesInNow(const std::string& path, const platform::FileStamp& stamp) const;
  // After a failed join that kept its file: which pieces it holds and which are still there.
  void NoteTakenIn(const Request& request);
  // Piece 1 is hashed by reading it, recorded, then becomes the join's file by a rename. A piece
  // found to be a link once opened is not: the join's file is made and it is copied, as
  // RenamesFirstPiece then tells.
  Step ConsumeFirstPiece(Request& request, const BlockLimits& limits);
  // After a piece is in the file: the file is flushed, the journal records the piece and a
  // consuming join deletes it (takenIn).
  Step PieceJoined(const std::optional<platform::FileStamp>& stamp, Request& request,
                   bool& takenIn);
  bool WriteJournal(platform::Error* error = nullptr);
  // Feeds count bytes of the file (at path) from its position to the hashers.
  Step HashByReading(platform::File& file, const std::string& path, int64_t count,
                     Request& request);
  // Opens the join's file for writing at its end, as it is after the pieces recorded.
  bool OpenJoinFileAt(int64_t size);
  // Before the joined file takes its place: the journal records that every check passed, so a
  // join killed after the rename finds its file there. After it, the journal goes.
  Step RecordChecksPassed(Request& request);
  void EndJournal();
  // The number of the first planned piece that is the big file itself, 0 when none is.
  int32_t PieceThatIsBigFile(const Request& request) const;
  // Whether a file of this identity is one of the pieces.
  bool IsAPiece(const std::optional<platform::FileId>& id, const Request& request) const;
  // Piece j's path in the request's naming.
  std::string PiecePath(const Request& request, int64_t j) const;
  // Whether the path still leads to the very file that was read, unchanged.
  static bool StillTheFileRead(const std::string& path, const platform::FileStamp& stamp);
  // Before the first piece: the plan has an entry for every piece, the piece list and the
  // progress bar start afresh.
  void StartPieces();
  BlockLimits StartBlocks(int64_t bigSize, int32_t ramPercent);
  // The sum of PieceSizes[1..n].
  int64_t SumOfPieces(int32_t n) const;

  // The steps of piece j.
  // The question before the piece: the next medium after a full one, or a pause.
  Step AskForMedium(int32_t j, bool pauses);
  void EraseMedium();
  Step SizeByFreeSpace(int32_t j);
  Step CreatePiece(int32_t j);
  // stamp: the piece as it was read, for deleting it later.
  Step OpenPieceToRead(int32_t j, std::optional<platform::FileStamp>& stamp);
  // Shows the piece and works out its block size.
  void PlanPiece(int32_t j, const Request& request, const BlockLimits& limits);
  // done: the bytes of piece j that reached it.
  Step MovePiece(int32_t j, Request& request, int64_t& done);
  // hash: the block's bytes go to the hashers as they are written.
  Step MoveBlock(int64_t count, Request& request, int64_t& moved, bool hash);
  Step MoveScannedBlock(int32_t j, int64_t done, int64_t count, Request& request, int64_t& moved,
                        bool& cutFound);
  // Writes the first count bytes of the buffer to the target, asking on failure; put is the
  // count that reached it. In free-space mode a full medium only ends the piece (mediumFull_).
  Step WriteBuffer(int64_t count, Request& request, int64_t& put);
  // Sharing blocks (shared_blocks.cpp). A run shares only where it does not pause for media.
  void BeginSharing(bool pauses);
  // While hashing: when the next slice's whole blocks (at most slice bytes) can be shared with
  // the input where they lie, shares them and hashes them as the output now holds them
  // (shared: their count); when the blocks line up only further on, lowers slice to the bytes
  // before that, which are then written as anywhere else.
  Step ShareSlice(int64_t& slice, Request& request, int64_t& shared);
  // A piece that filled its medium at size bytes ends after the last chosen byte it got (size
  // is lowered to there); without one it keeps them all.
  Step CutAtLastCharacterWritten(Request& request, int64_t& size);
  // Ends piece j at size bytes after its medium filled up; the rest goes to the next piece.
  Step EndPieceOnFullMedium(int32_t j, int64_t size, Request& request);
  // Closes piece j and compares its size on disk with the plan.
  Step CheckPiece(int32_t j);

  // Checks of a join against the checksum list beside the pieces (join_checks.cpp): Slivver's
  // manifest for its own series, another tool's checksum file for a series it split.
  // Before the target is opened: reads the list when it is there.
  Step StartChecks(const Request& request, bool pauses);
  // Reads the list when it is there and none is known yet; checks the count of the series,
  // the sizes when they are known (sizesKnown) and the pieces 1..joined already hashed.
  Step LookForManifest(const Request& request, int32_t joined, bool sizesKnown);
  // Reads the checksum list that applies to the series into list_: nullopt when it was read or
  // there is none, an exit when it cannot be used.
  Step ReadJoinList(const Request& request);
  Step ReadOtherToolsList(const Request& request);
  // Before piece j is read: it is there with the listed size.
  Step CheckPieceAgainstList(int32_t j);
  // After piece j was read: its hash.
  Step CheckPieceHash(int32_t j);
  // After the last piece: the whole file's hash; sets JoinVerified.
  Step CheckWholeHash();
  Exit CheckFailed(CheckKind kind, const std::string& path);
  // Checksums: both hashers get each slice as it is written.
  void StartHashers(const Request& request);
  void SubmitToHashers(int64_t count);
  void WaitForHashers();
  // Hashes bytes of the current piece that are already written, read back from the piece
  // (what a cut at a character kept of a scanned block).
  Step HashWrittenBytes(int64_t from, int64_t count, Request& request);
  // The checksum file beside the pieces, and its copy beside the big file.
  void WriteManifests(const Request& request);
  // Where the copy goes; empty when there is none.
  std::string ManifestCopyPath(const Request& request) const;
  // Whether the list at copy is a copy of list, the one beside the pieces, with no series of
  // its own beside it.
  bool IsCopyOfList(const std::string& copy, const std::optional<std::string>& list,
                    const Request& request) const;
  // A split that writes no list: the list an earlier split left beside the pieces, and its
  // copy beside the big file, go, so they never judge the new pieces.
  void RemoveStaleManifests(const Request& request);

  // Recovery files of a split (recovery_steps.cpp): made while the bytes pass when the sizes
  // are known before, else in a second pass over the big file; written after the checksum
  // list, before the big file may go.
  void StartRecovery(const Request& request);
  Step FinishRecovery(const Request& request, bool pauses, bool removable);
  // With pauses (recovery_media.cpp): on media of their own or in a folder the user names.
  Step WriteRecoveryApart(const Request& request, bool removable);
  // Both return 0, ECANCELED when the user declined, or the system's error number.
  int WriteRecoveryOnMedia(const Request& request, bool removable, int64_t count);
  int WriteRecoveryInFolder(const Request& request, int64_t count);
  void RemoveStaleRecovery(const Request& request);
  // Whether the bytes pass through the buffer to be hashed.
  bool PassesBytes() const { return hashing_ || recovery_.Running(); }

  // The end of the run.
  void EndOfRun();
  // A split into one piece gives the piece the big file's name.
  Step NameSinglePiece(Request& request);
  Step CheckTotal(int64_t verified, int64_t expected);
  int32_t PieceTooLargeForMedium(int32_t from, int32_t to) const;
  void NoteFailure(const std::string& path, const platform::Error& error);
  const std::string& ReadPath() const;
  const std::string& WritePath() const;
  // Called with the result of every read and write (negative: failed).
  Step AskRetry(int64_t result, bool wasRead, Request& request);
  // Asks whether to try again with smaller blocks after a read, or a write, failed; also
  // after a step that stands for one (seeking the big file, cutting or flushing the output).
  Step RetryAfterFailedRead(Request& request);
  Step RetryAfterFailedWrite(Request& request);
  Step AskToRetry(int captionText, Request& request);
  Step StopCheck();
  // Releases the buffer, closes the files, resets the progress bar; returns the code.
  int32_t EndWith(int32_t code);
  void DeleteJoinedPieces();
  void DeleteBigFile();
  // Flushing as the output is written: the output's writeback restarts from its position now;
  // after each slice written the slice is started and the one before it waited for; at the
  // output's end all of it.
  void BeginOutput();
  Step WrittenSlice(Request& request);
  // Waits until the output is on the medium up to there, serving the window and taking Stop
  // between steps.
  Step WaitForMedium(int64_t to, Request& request);
  Step FlushOutput(Request& request);
  // Makes the names in the output's folder durable (when flushing).
  Step FlushFolder(Request& request);
  // Shows bytes of the run as done (when flushing, only those known to be on the medium),
  // measures the speed and, now and then, shows the progress line.
  void ShowProgress(int64_t bytes);
  void SetScale(int64_t total, double share);
  TransferWindow& Window();

  TransferWindow* window_ = nullptr;
  ProgressMeter meter_;
  MeteredWindow metered_{meter_};

  // State of the running call.
  platform::File bigHandle_;
  platform::File pieceHandle_;
  platform::File* readHandle_ = nullptr;
  platform::File* writeHandle_ = nullptr;
  TransferBuffer buffer_;
  int64_t bytesMoved_ = 0;  // the count of the latest read or write, as it reported it
  Failure lastFailure_;
  int64_t writtenThisRun_ = 0;
  int64_t stillToPlace_ = 0;
  std::optional<platform::FileId> bigId_;
  std::optional<platform::FileStamp> bigStamp_;
  int64_t startedTo_ = 0;       // writeback of the output started up to here
  int64_t waitedTo_ = 0;        // and known to be on the medium up to here
  int64_t outputStart_ = 0;     // where this run began writing the output
  int64_t outputRunStart_ = 0;  // the run's bytes written before this output
  int64_t initialTargetSize_ = -1;
  // What a join writes: joinFile_ (a file of its own beside the target, or the target itself
  // when appending to it), renamed to joinTarget_ at the end; joinId_ once it is open.
  std::string joinFile_;
  std::string joinTarget_;
  std::optional<platform::FileId> joinId_;
  int64_t cutBackTo_ = -1;  // the size an append in place goes back to after a failure
  // The journal of this join, when it keeps one, and where it lies.
  std::optional<JoinJournal> journal_;
  std::string journalPath_;
  bool consuming_ = false;        // pieces are deleted as they go into the file
  std::vector<bool> consumable_;  // piece n at [n]: taken in, not copied, when consuming_
  float scale_ = 0;
  int32_t meteredPiece_ = 0;  // the piece the progress line names
  bool splitting_ = false;
  bool mediumFull_ = false;     // the latest write met "no space" or "file too large"
  bool askNextMedium_ = false;  // the piece before filled its medium
  bool copyWorks_ = true;
  bool flushing_ = false;
  bool erasedThisCall_ = false;
  bool eraseRefused_ = false;
  // Hashing as the bytes pass: a split that writes checksums, a join that checks them.
  bool hashing_ = false;
  bool allHashed_ = true;       // no hash came out empty
  bool sharing_ = false;        // blocks may still be shared in this run
  int64_t shareAlignment_ = 0;  // of the output's file system; 0 until asked
  bool recoveryAfter_ = false;  // the recovery set is made after the split, from the big file
  std::vector<JoinedPiece> joinedPieces_;
  RecoverySplit recovery_;

  // State of a join's checks.
  std::optional<JoinList> list_;
  DigestKind hashKind_ = DigestKind::kSha256;  // of hashes_
  bool wholeFromStart_ = true;                 // the whole hash began with the first byte
  StreamHashes hashes_;
  std::vector<std::string> pieceDigests_;  // index j: piece j's, once read
  CheckFinding checkFinding_;

  // State of an erase.
  std::optional<dev_t> eraseDevice_;
  std::optional<platform::FileId> spared_;
};
