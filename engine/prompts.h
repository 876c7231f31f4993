#pragma once
#include <optional>
#include <string>
#include <vector>

enum class Buttons { Ok, YesNo };
enum class Icon { Information, Question, Exclamation, Stop };
enum class Answer { Ok, Yes, No };

// What an open or save dialog is asked to show.
struct FileDialogRequest {
  std::string title;
  std::string filter;  // "Description|pattern", empty for none
  std::string startFolder;
  std::string proposedName;
  bool multiple = false;
};

// Every question the program asks a person goes through here: the window implements it with
// real dialogs, tests with a script. Message box texts are UTF-8.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon) = 0;
  // The same message with a detail text for whoever looks further: which file failed and the
  // system's reason ("path: reason").
  virtual Answer DetailedMessageBox(const std::string& text, const std::string& caption,
                                    Buttons buttons, Icon icon, const std::string& detail) = 0;
  // Full paths chosen, in the dialog's order; nullopt when cancelled.
  virtual std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  // An existing folder chosen (title and startFolder of the request count); nullopt when
  // cancelled.
  virtual std::optional<std::string> ChooseFolder(const FileDialogRequest& request) = 0;
  // True when nobody is there to answer: a question whose answer is plain is then not asked.
  virtual bool AnswersForNobody() const { return false; }
};
