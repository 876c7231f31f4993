#include "app/qt_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text);
}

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
  return QMessageBox::NoIcon;
}

// Several commands read the working directory right after a file dialog, as Windows' own
// dialogs leave it at the folder where the user confirmed.
void EnterFolderOf(const QString& path) {
  QDir::setCurrent(QFileInfo(path).absolutePath());
}

void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setWindowTitle(FromUtf8(request.title));
  if (!request.filter.empty()) dialog.setNameFilter(QtFileFilter(request.filter));
  if (!request.startFolder.empty()) dialog.setDirectory(FromUtf8(request.startFolder));
  if (!request.proposedName.empty()) dialog.selectFile(FromUtf8(request.proposedName));
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    const QString suffix = QStringLiteral("(") + pattern + QStringLiteral(")");
    filters << (description.endsWith(suffix) ? description : description + " " + suffix);
  }
  if (parts.size() % 2 == 1 && !parts.last().isEmpty()) filters << parts.last();
  return filters.join(QStringLiteral(";;"));
}

Answer QtPrompts::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                             Icon icon) {
  return DetailedMessageBox(text, caption, buttons, icon, {});
}

Answer QtPrompts::DetailedMessageBox(const std::string& text, const std::string& caption,
                                     Buttons buttons, Icon icon, const std::string& detail) {
  QMessageBox box(QtIcon(icon), FromUtf8(caption), FromUtf8(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  if (!detail.empty()) box.setDetailedText(FromUtf8(detail));
  if (buttons == Buttons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int result = box.exec();
  if (buttons == Buttons::Ok) return Answer::Ok;
  return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<std::vector<std::string>> QtPrompts::OpenFiles(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  EnterFolderOf(chosen.first());
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(path.toStdString());
  return paths;
}

std::optional<std::string> QtPrompts::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  EnterFolderOf(chosen.first());
  return chosen.first().toStdString();
}

int QtPrompts::Exec(QDialog& dialog) {
  return dialog.exec();
}
