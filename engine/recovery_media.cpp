// The recovery files of a split that paused for media. Each is about the size of a piece, so
// the last medium has no room for them: they go on media of their own, one each, the index
// with the first, or all together into a folder the user names. A run nobody watches writes
// them beside the last piece, as a split without pauses does.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/medium.h"
#include "engine/transfer_window.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"
#include "texts/filled_text.h"
#include "texts/help.h"

Convert::Step Convert::WriteRecoveryApart(const Request& request, bool removable) {
  TransferWindow& window = Window();
  const std::string index = RecoveryIndexPath(PieceBasePath, request.ending);
  int error = recovery_.Finish();
  if (error == 0 && window.AnswersForNobody()) {
    error = recovery_.WritePart(PieceBasePath, request.ending, BigFilePath, true, 0,
                                recovery_.FileCount(), RecoveryFilesWritten);
  } else if (error == 0) {
    const int64_t count = recovery_.FileCount();
    const Answer answer =
        window.MessageBox(FilledText(kTextRecoveryMediaQuestion, NumberText(count)),
                          Text(kTextRecoveryFiles), Buttons::YesNo, Icon::Question);
    error = answer == Answer::Yes ? WriteRecoveryOnMedia(request, removable, count)
                                  : WriteRecoveryInFolder(request, count);
  }
  recovery_.Stop();
  if (error == 0) return std::nullopt;
  RecoveryNotWritten = true;
  // A cancel needs no reason; a failure names the file and the system's reason.
  if (error == ECANCELED) {
    window.MessageBox(Text(kTextRecoveryNotWritten) + index, Text(kTextRecoveryFiles), Buttons::Ok,
                      Icon::Exclamation);
  } else {
    const std::string detail =
        lastFailure_.path.empty() ? index + ": " + std::strerror(error) : LastFailureDetail();
    window.DetailedMessageBox(Text(kTextRecoveryNotWritten) + index, Text(kTextRecoveryFiles),
                              Buttons::Ok, Icon::Exclamation, detail);
  }
  return std::nullopt;
}

int Convert::WriteRecoveryOnMedia(const Request& request, bool removable, int64_t count) {
  TransferWindow& window = Window();
  // What this run wrote stays, also where a "new" medium is the same folder again.
  std::vector<platform::FileId> ours;
  for (int64_t e = 0; e < count; ++e) {
    // The media go on counting after the pieces'.
    const std::string question = Text(kTextReadyForDisk) + NumberText(PieceCount + 1 + e) + "?";
    bool full = false;
    while (true) {
      const Answer answer =
          full ? window.DetailedMessageBox(Text(kTextNoSpaceOnDisk) + question,
                                           Text(kTextChangeDiskette), Buttons::YesNo,
                                           Icon::Exclamation, LastFailureDetail())
               : window.MessageBox(question, Text(kTextChangeDiskette), Buttons::YesNo,
                                   Icon::Question);
      if (answer != Answer::Yes) return ECANCELED;
      lastFailure_ = {};
      window.RepaintMainWindow();
      if (ErasesBeforePiece(request.erase, removable, true, false)) EraseMedium();
      std::vector<std::string> written;
      const int error =
          recovery_.WritePart(PieceBasePath, request.ending, BigFilePath, e == 0, e, 1, written);
      if (error == ENOSPC || error == EFBIG) {
        // Too small a medium: another one may hold it.
        NoteFailure(RecoveryVolumePath(PieceBasePath, request.ending, e, count), {error, {}});
        full = true;
        continue;
      }
      if (error != 0) {
        NoteFailure(RecoveryVolumePath(PieceBasePath, request.ending, e, count), {error, {}});
        return error;
      }
      for (const std::string& path : written) {
        if (const auto id = platform::IdentityOf(path)) ours.push_back(*id);
        RecoveryFilesWritten.push_back(path);
      }
      // Files of this name an earlier split left on the medium belong to another set.
      for (const std::string& path : RecoveryFilesOf(PieceBasePath, request.ending)) {
        const auto id = platform::IdentityOf(path);
        if (id && std::find(ours.begin(), ours.end(), *id) == ours.end() && id != bigId_) {
          platform::DeleteFile(path);
        }
      }
      break;
    }
  }
  return 0;
}

int Convert::WriteRecoveryInFolder(const Request& request, int64_t count) {
  const std::optional<std::string> folder =
      Window().ChooseFolder(Text(kTextRecoveryFiles), platform::FolderOf(BigFilePath));
  if (!folder) return ECANCELED;
  const std::string base = JoinFolderAndName(*folder, FileNamePart(PieceBasePath));
  const int error =
      recovery_.WritePart(base, request.ending, BigFilePath, true, 0, count, RecoveryFilesWritten);
  if (error != 0) NoteFailure(RecoveryIndexPath(base, request.ending), {error, {}});
  return error;
}
