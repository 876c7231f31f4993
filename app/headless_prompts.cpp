/*
 * Lets a run with nobody watching go on without waiting. Every prompt becomes a prefixed line on a
 * stream, stderr unless another is given, and each question or dialog gets the answer that means
 * cancel or No. WithProgramPrefix shapes each written text into lines.
 */
#include "app/headless_prompts.h"

#include <QDialog>

namespace {

// The word that stands in for the box's icon in the written line. "message" is returned only for a
// value outside the four listed ones.
const char* IconWord(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return "notice";
    case Icon::Question:
      return "question";
    case Icon::Exclamation:
      return "warning";
    case Icon::Stop:
      return "error";
  }
  return "message";
}

}  // namespace

// For example, "a\nb\n" has its last line break dropped and becomes "slivver: a\nslivver: b\n". An
// empty text still gives a single "slivver: \n".
std::string WithProgramPrefix(const std::string& text) {
  std::string out;
  size_t start = 0;
  // A text that ends its own last line gets no empty line after it.
  const std::string_view lines = !text.empty() && text.back() == '\n'
                                     ? std::string_view(text).substr(0, text.size() - 1)
                                     : text;
  while (true) {
    const size_t end = lines.find('\n', start);
    out += "slivver: ";
    // When no line break is left, npos takes the rest of the text as the last line.
    out += lines.substr(start, end == std::string_view::npos ? end : end - start);
    out += '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

void HeadlessPrompts::Write(const std::string& line) {
  std::fputs(WithProgramPrefix(line).c_str(), out_);
  // Flushing puts each line out at once, even when the stream is buffered.
  std::fflush(out_);
}

Answer HeadlessPrompts::MessageBox(const std::string& text, const std::string& caption,
                                   Buttons buttons, Icon icon) {
  // Only YesNo counts as a question; any other set of buttons is answered Ok.
  const bool question = buttons == Buttons::YesNo;
  Write(std::string(IconWord(icon)) + ": " + caption + ": " + text +
        (question ? " [answered No]" : ""));
  return question ? Answer::No : Answer::Ok;
}

Answer HeadlessPrompts::DetailedMessageBox(const std::string& text, const std::string& caption,
                                           Buttons buttons, Icon icon, const std::string& detail) {
  const Answer answer = MessageBox(text, caption, buttons, icon);
  // The file and the system's reason on a line of their own, as other tools write them.
  if (!detail.empty()) Write(detail);
  return answer;
}

std::optional<std::vector<std::string>> HeadlessPrompts::OpenFiles(
    const FileDialogRequest& request) {
  Write("file dialog cancelled: " + request.title);
  return std::nullopt;
}

std::optional<std::string> HeadlessPrompts::SaveFile(const FileDialogRequest& request) {
  Write("file dialog cancelled: " + request.title);
  return std::nullopt;
}

std::optional<std::string> HeadlessPrompts::ChooseFolder(const FileDialogRequest& request) {
  Write("folder dialog cancelled: " + request.title);
  return std::nullopt;
}

int HeadlessPrompts::Exec(QDialog& dialog) {
  Write("dialog closed: " + dialog.objectName().toStdString());
  // Rejected tells the caller that the dialog was cancelled, as if the user had closed it.
  return QDialog::Rejected;
}
