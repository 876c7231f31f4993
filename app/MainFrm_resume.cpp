// Interrupted restores: a join that was stopped, failed or killed left its file and journal
// beside the target. Selecting the series again (by any piece that is left, its checksum list
// or the journal) finds them, and the join offers to continue.
#include "app/MainFrm.h"
#include "common/numbers.h"
#include "engine/join_journal.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/file_selection.h"
#include "platform/listing.h"
#include "texts/filled_text.h"
#include "texts/help.h"

std::optional<InterruptedJoin> TMain::InterruptedRestoreOf(const std::string& base,
                                                           const SeriesForm& form) const {
  const std::string target = JoinFolderAndName(SplitPath, FileNamePart(TargetOfBase(form, base)));
  std::optional<InterruptedJoin> found = FindInterruptedJoin(target);
  if (!found || !JournalOfSeries(found->journal, base, AddedFileType, form)) return std::nullopt;
  return found;
}

bool TMain::ListInterruptedRestore(const std::string& base, const SeriesForm& form) {
  const std::optional<InterruptedJoin> found = InterruptedRestoreOf(base, form);
  if (!found) return false;
  // The pieces it took in are in its file, not on disk: the journal knows the series.
  const JoinJournal& journal = found->journal;
  convert_.PieceCount = journal.PieceCount();
  convert_.PieceSizes = journal.sizes;
  convert_.BigFileBytes = 0;
  for (int32_t i = 1; i <= journal.PieceCount(); ++i) {
    convert_.BigFileBytes += journal.sizes[static_cast<size_t>(i)];
    AddPieceLine(NumberText(journal.sizes[static_cast<size_t>(i)]));
  }
  convert_.CurrentPiecePath = PieceNameIn(form, base, AddedFileType, journal.PieceCount() + 1);
  return true;
}

bool TMain::ContinueRestore(const std::string& base, const SeriesForm& form, bool& resume) {
  resume = false;
  const std::optional<InterruptedJoin> found = InterruptedRestoreOf(base, form);
  if (!found) return true;
  const JoinJournal& journal = found->journal;
  // A run nobody watches goes on with what it was asked to finish.
  resume = prompts_.AnswersForNobody();
  if (!resume) {
    const std::string counts = FilledText(kTextCountOfCount, NumberText(journal.PiecesDone()),
                                          NumberText(journal.PieceCount()));
    const std::string text =
        FilledText(kTextContinueRestore, FileNamePart(convert_.BigFilePath), counts);
    resume = prompts_.MessageBox(text, Text(kTextInterruptedRestore), Buttons::YesNo,
                                 Icon::Question) == Answer::Yes;
  }
  // Declined: a copying join starts afresh from its pieces, which are all there.
  if (resume || !journal.consuming) return true;
  prompts_.DetailedMessageBox(Text(kTextCannotStartAfresh), Text(kTextInterruptedRestore),
                              Buttons::Ok, Icon::Exclamation, found->journalPath);
  return false;
}

bool TMain::SelectJournal(const std::string& path, SeriesSelection& selection) {
  const std::optional<InterruptedJoin> found = InterruptedJoinOfJournal(AbsolutePath(path));
  if (!found) return false;
  const JoinJournal& journal = found->journal;
  selection.SelectedFiles.push_back(PieceNameIn(journal.form, journal.base, journal.ending, 1));
  selection.SelectedForms.push_back(journal.form);
  // The restore goes on where it was begun.
  SplitPath = platform::FolderOf(journal.target);
  if (SplitPath.size() > 1 && SplitPath.back() == '/') SplitPath.pop_back();
  return true;
}
