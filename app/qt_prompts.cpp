/*
 * Shows the program's prompts as Qt dialogs and turns their results back into the engine's plain
 * types. PrepareMessageBox and PrepareFileDialog only set a dialog up. Each QtPrompts method
 * builds one over BoxParent(), runs it modally and maps the outcome to an Answer or to optional
 * UTF-8 paths. Confirmed open and save dialogs also move the working directory to the chosen
 * file's folder, and SaveFile records which filter entry was in force for LastSaveFilter. Filters
 * of "Description|pattern" pairs reach Qt through QtFileFilter and QtPatterns.
 */
#include "app/qt_prompts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "app/box_owner.h"
#include "app/file_dialog_size.h"
#include "texts/help.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text);
}

// Exclamation maps to Qt's Warning and Stop to Critical.
QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Stop:
      return QMessageBox::Critical;
  }
  // Reached only for a value outside the four cases; the box then shows no icon.
  return QMessageBox::NoIcon;
}

// Several commands read the working directory right after a file dialog, as Windows' own
// dialogs leave it at the folder where the user confirmed.
void EnterFolderOf(const QString& path) {
  // absolutePath of a file is its folder, so for "/a/b/x.001" the working directory becomes
  // "/a/b".
  QDir::setCurrent(QFileInfo(path).absolutePath());
}

// Windows reads "*.*" as every file; Qt would ask for a dot in the name. Qt separates
// patterns with blanks.
QString QtPatterns(const QString& patterns) {
  // Example: "*.txt; *.*;" splits into "*.txt" and " *.*", since SkipEmptyParts drops the empty
  // part after the last ';'. Trimming and the "*.*" rule then give "*.txt *".
  QStringList words = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& word : words) {
    word = word.trimmed();
    if (word == QLatin1String("*.*")) word = QStringLiteral("*");
  }
  return words.join(QLatin1Char(' '));
}

// The entry of the filter in force. A dialog that hides the patterns names it without them.
int FilterEntry(const QFileDialog& dialog) {
  // With the patterns hidden, the selection may be "Pieces" while the entry reads "Pieces
  // (*.001)", so a prefix followed by " (" also matches.
  const QString selected = dialog.selectedNameFilter();
  const QStringList filters = dialog.nameFilters();
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) {
      return static_cast<int>(i);
    }
  }
  // No entry matches: the first is reported.
  return 0;
}

// A box lacks the buttons it was not given, so button() can return null; those are skipped.
void SetButtonText(QAbstractButton* button, int text) {
  if (button != nullptr) button->setText(FromUtf8(Text(text)));
}

}  // namespace

// Example: "Pieces|*.001|All files|*.*" gives "Pieces (*.001);;All files (*)".
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Only whole pairs are taken here; i + 1 < size keeps parts[i + 1] in range.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + QtPatterns(parts[i + 1]) + QStringLiteral(")");
  }
  // An odd last part is kept as a filter without patterns, unless it is empty, as after a trailing
  // '|'.
  if (parts.size() % 2 == 1 && !parts.last().isEmpty()) filters << parts.last();
  return filters.join(QStringLiteral(";;"));
}

void PrepareMessageBox(QMessageBox& box, const std::string& text, const std::string& caption,
                       Buttons buttons, Icon icon) {
  box.setIcon(QtIcon(icon));
  box.setWindowTitle(FromUtf8(caption));
  box.setText(FromUtf8(text));
  // Any value other than YesNo gets a single Ok button.
  if (buttons == Buttons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Qt's own translation may lack them; the program's text table has them in its language.
  SetButtonText(box.button(QMessageBox::Yes), kTextYesButton);
  SetButtonText(box.button(QMessageBox::No), kTextNoButton);
  SetButtonText(box.button(QMessageBox::Ok), kTextOkButton);
}

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                       QFileDialog::AcceptMode mode) {
  // Qt's own dialog speaks the program's language and lists what the filter's caption says;
  // a platform dialog would follow neither.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The caption is shown as the text table has it; Qt's pattern follows in parentheses.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setWindowTitle(FromUtf8(request.title));
  dialog.setAcceptMode(mode);
  // Open mode accepts only existing files; save mode also accepts a new name. ChooseFolder
  // overrides this afterwards.
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // An empty filter or folder leaves Qt's defaults in place.
  if (!request.filter.empty()) dialog.setNameFilter(QtFileFilter(request.filter));
  if (!request.startFolder.empty()) dialog.setDirectory(FromUtf8(request.startFolder));
  if (!request.proposedName.empty()) dialog.selectFile(FromUtf8(request.proposedName));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    SetButtonText(buttons->button(QDialogButtonBox::Cancel), kTextCancelButton);
  }
  FitFileDialog(dialog);
}

Answer QtPrompts::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                             Icon icon) {
  // An empty detail adds no detail section to the box.
  return DetailedMessageBox(text, caption, buttons, icon, {});
}

Answer QtPrompts::DetailedMessageBox(const std::string& text, const std::string& caption,
                                     Buttons buttons, Icon icon, const std::string& detail) {
  QMessageBox box(BoxParent());
  PrepareMessageBox(box, text, caption, buttons, icon);
  if (!detail.empty()) box.setDetailedText(FromUtf8(detail));
  const int result = box.exec();
  // An Ok box always answers Ok, however it was closed. In a Yes/No box, any result but Yes counts
  // as No.
  if (buttons == Buttons::Ok) return Answer::Ok;
  return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<std::vector<std::string>> QtPrompts::OpenFiles(const FileDialogRequest& request) {
  QFileDialog dialog(BoxParent());
  PrepareFileDialog(dialog, request, QFileDialog::AcceptOpen);
  // A cancelled dialog, or an accepted one with nothing selected, yields no value.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  EnterFolderOf(chosen.first());
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(path.toStdString());
  return paths;
}

std::optional<std::string> QtPrompts::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(BoxParent());
  PrepareFileDialog(dialog, request, QFileDialog::AcceptSave);
  // Reset before running, so a cancelled or empty save leaves entry 0 for LastSaveFilter.
  lastSaveFilter_ = 0;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  lastSaveFilter_ = FilterEntry(dialog);
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  EnterFolderOf(chosen.first());
  return chosen.first().toStdString();
}

std::optional<std::string> QtPrompts::ChooseFolder(const FileDialogRequest& request) {
  QFileDialog dialog(BoxParent());
  // The open setup is reused, then switched to folder mode. Unlike the file dialogs, this one
  // leaves the working directory as it is.
  PrepareFileDialog(dialog, request, QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}

// Returns the dialog's own result code, such as QDialog::Accepted.
int QtPrompts::Exec(QDialog& dialog) {
  return dialog.exec();
}
