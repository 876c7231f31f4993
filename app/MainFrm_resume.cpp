// Interrupted restores: a join that was stopped, failed or killed left its file and journal
// beside the target. Selecting the series again (by any piece that is left, its checksum list
// or the journal) finds them, and the join offers to continue.
#include "app/MainFrm.h"
#include "app/screen_cursor.h"
#include "app/status_panels.h"
#include "common/numbers.h"
#include "engine/join_journal.h"
#include "engine/join_journal_check.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/file_selection.h"
#include "platform/listing.h"
#include "texts/filled_text.h"
#include "texts/help.h"

std::string TMain::RestoreTargetOf(const std::string& base, const SeriesForm& form) const {
  return JoinFolderAndName(SplitPath, FileNamePart(TargetOfBase(form, base)));
}

std::optional<InterruptedJoin> TMain::InterruptedRestoreOf(const std::string& base,
                                                           const SeriesForm& form) const {
  std::optional<InterruptedJoin> found = FindInterruptedJoin(RestoreTargetOf(base, form));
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

bool TMain::ContinueRestore(const std::string& base, const SeriesForm& form, bool& resume,
                            bool& unproven) {
  resume = false;
  unproven = false;
  const std::optional<InterruptedJoin> found = InterruptedRestoreOf(base, form);
  if (!found) return true;
  const JoinJournal& journal = found->journal;
  // Offered only while what is on disk is what the journal records; a journal too old to
  // record enough to tell is offered only to a person, never continued unattended.
  if (const auto misfit = JournalMisfit(*found, !prompts_.AnswersForNobody())) {
    prompts_.DetailedMessageBox(Text(kTextJournalMismatch), Text(kTextInterruptedRestore),
                                Buttons::Ok, Icon::Stop, *misfit);
    return false;
  }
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
  unproven = resume && !found->journal.RecordsEnds();
  // Declined: a copying join starts afresh from its pieces, which are all there.
  if (resume || !journal.consuming) return true;
  prompts_.DetailedMessageBox(Text(kTextCannotStartAfresh), Text(kTextInterruptedRestore),
                              Buttons::Ok, Icon::Exclamation, found->journalPath);
  return false;
}

bool TMain::ReportJoinFileWithoutJournal(const std::string& firstPiece) {
  if (!EndsWithFirstPiece(firstPiece, AddedFileType)) return false;
  const SeriesForm form{};
  const std::string target =
      RestoreTargetOf(BaseOfFirstPiece(form, AbsolutePath(firstPiece), AddedFileType), form);
  std::string text;
  std::string detail;
  if (const std::string journal = JournalOfTarget(target);
      LookUpJournal(journal).standing == JournalStanding::kRefused) {
    // Its file may hold the piece, but its journal cannot tell.
    text = Text(kTextJournalRefused);
    detail = journal;
  } else if (const auto kept = JoinFileWithoutJournal(target)) {
    text = FilledText(kTextJoinFileWithoutJournal, firstPiece, *kept);
  } else {
    return false;
  }
  prompts_.DetailedMessageBox(text, Text(kTextAbnormalTermination), Buttons::Ok, Icon::Stop,
                              detail);
  StatusBar->SetPanelText(1, QString::fromUtf8(Text(kTextAbnormalTermination)));
  SetScreenCursor(static_cast<Qt::CursorShape>(SavedCursor));
  return true;
}

TMain::JournalChoice TMain::SelectJournal(const std::string& path, SeriesSelection& selection) {
  const std::string journalPath = AbsolutePath(path);
  const JournalLookup lookup = LookUpJournal(journalPath);
  // A journal names the series to restore only when the series lies beside it.
  if (lookup.standing == JournalStanding::kRefused || (lookup.join && !lookup.join->seriesBeside)) {
    prompts_.DetailedMessageBox(Text(kTextJournalRefused), Text(kTextInterruptedRestore),
                                Buttons::Ok, Icon::Stop, journalPath);
    StatusBar->SetPanelText(1, QString::fromUtf8(Text(kTextAbnormalTermination)));
    return JournalChoice::kRefused;
  }
  if (!lookup.join) return JournalChoice::kNone;
  const JoinJournal& journal = lookup.join->journal;
  selection.SelectedFiles.push_back(PieceNameIn(journal.form, journal.base, journal.ending, 1));
  selection.SelectedForms.push_back(journal.form);
  // The restore goes on where it was begun: the journal's own folder.
  SplitPath = platform::FolderOf(lookup.join->journalPath);
  if (SplitPath.size() > 1 && SplitPath.back() == '/') SplitPath.pop_back();
  return JournalChoice::kSelected;
}
