/*
 * Runs Split and Join calls. Each call clears the previous call's results, starts the hashers, and
 * repeats attempts until one ends without asking for a restart. After every attempt it closes the
 * handles and releases the buffer. Split forces Slivver's own naming; Join switches off free
 * space, big-file removal, erasing and cutting at a character. Every report and question goes
 * through the meter, which wraps the given window or a silent one.
 */
#include "engine/convert.h"

#include <utility>

#include "common/numbers.h"
#include "engine/transfer_window.h"
#include "platform/files.h"

namespace {

// Stands in when no window was given: shows nothing, declines every question.
class QuietWindow : public TransferWindow {
 public:
  void SetProgressRange(int, int) override {}
  void SetProgress(int) override {}
  void SetStatus(int, const std::string&) override {}
  void ClearPieceList() override {}
  void AddPieceLine(const std::string&) override {}
  void SelectPieceLine(int) override {}
  void RepaintPieceList() override {}
  // A box whose only button is Ok gets Ok; any other set of buttons gets No.
  Answer MessageBox(const std::string&, const std::string&, Buttons buttons, Icon) override {
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }
  Answer DetailedMessageBox(const std::string&, const std::string&, Buttons buttons, Icon,
                            const std::string&) override {
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }
  void PumpMessages() override {}
  void ShowHourglass() override {}
  void RepaintMainWindow() override {}
};

}  // namespace

TransferWindow& Convert::Window() {
  // One silent window, made on first use and shared by every Convert; it holds no state.
  static QuietWindow quiet;
  return metered_.Over(window_ != nullptr ? *window_ : quiet);
}

int32_t Convert::Split(Request request) {
  // Slivver writes only its own series.
  request.form = {};
  return Transfer(std::move(request), true);
}

int32_t Convert::Join(Request request) {
  request.freeSpace = false;
  request.removeBig = false;
  request.erase = false;
  request.cutOn = false;
  request.cutCode = -1;
  return Transfer(std::move(request), false);
}

int64_t Convert::FileSize(const std::string& path) {
  return platform::FileSize(path);
}

void Convert::ListPieceSize(int32_t n) {
  // A negative n, or one past the end of PieceSizes, lists an empty line instead of reading out of
  // range.
  const bool known = n >= 0 && static_cast<size_t>(n) < PieceSizes.size();
  PieceSizeText = known ? NumberText(PieceSizes[static_cast<size_t>(n)]) : std::string();
  TransferWindow& window = Window();
  window.AddPieceLine(PieceSizeText);
  window.SelectPieceLine(n - 1);
  window.RepaintPieceList();
}

int32_t Convert::Transfer(Request request, bool splitting) {
  splitting_ = splitting;
  erasedThisCall_ = false;
  BigFileKept = false;
  JoinVerified = false;
  Sharing = {};
  checkFinding_ = {};
  hashing_ = false;
  list_.reset();
  ManifestNotWritten = false;
  ManifestCopyKept.clear();
  RestoreKept.clear();
  PiecesConsumed = false;
  PiecesTakenIn = {};
  consuming_ = false;
  journal_.reset();
  journalPath_.clear();
  RecoveryNotWritten = false;
  RecoveryNote.clear();
  RecoveryFilesWritten.clear();
  eraseRefused_ = false;
  // The hashers start once per call, before the loop, so a restarted attempt keeps them. Each
  // attempt ends by waiting for them before its handles close and its buffer is released.
  StartHashers(request);
  initialTargetSize_ = -1;
  bool restarting = false;
  for (;;) {
    const Exit exit = Attempt(request, restarting);
    WaitForHashers();
    pieceHandle_.Close();
    bigHandle_.Close();
    buffer_.Release();
    readHandle_ = writeHandle_ = nullptr;
    // Only a final exit stops hashing and recovery. A restart goes round again and passes
    // restarting as true to Attempt.
    if (!exit.restart) {
      hashing_ = false;
      recovery_.Stop();
      return exit.code;
    }
    restarting = true;
  }
}
