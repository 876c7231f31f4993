#include "dialogs/help_page.h"

#include <QCoreApplication>
#include <QDir>

#include "dialogs/about_info.h"
#include "dialogs/shell_open.h"
#include "platform/files.h"

namespace {

// A folder named index.htm opens for reading too, but is no page.
bool Readable(const std::string& path) {
  return !platform::IsDirectory(path) && platform::File::OpenRead(path).IsOpen();
}

}  // namespace

std::string InstalledHelpFolder() {
  const QString folder =
      QDir(QCoreApplication::applicationDirPath() + "/../share/slivver").absolutePath();
  return folder.toStdString() + "/";
}

void OpenHelpPage(std::string& startFolder) {
  if (startFolder.empty() || startFolder.back() != '/') startFolder += '/';
  for (const std::string& folder : {startFolder, InstalledHelpFolder()}) {
    const std::string page = folder + kHelpPageName;
    if (Readable(page)) {
      shell::OpenDocument(page);
      return;
    }
  }
  // Without a copy on this computer, the maker's site has the page.
  shell::OpenAddress(HelpPageWebAddress());
}
