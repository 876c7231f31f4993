/*
 * Sends documents and addresses to a test hook when one is installed, else to the desktop's
 * handler, and runs a chosen viewer for text files, waiting for it to end.
 */
#include "dialogs/shell_open.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/process.h"

namespace shell {
namespace {

// A function-local static, created at first use and shared by every function here.
OpenHook& InstalledHook() {
  static OpenHook hook;
  return hook;
}

constexpr const char* kViewerVariable = "SLIVVER_VIEWER";
constexpr const char* kDesktopOpener = "xdg-open";

}  // namespace

OpenHook SetOpenHook(OpenHook hook) {
  OpenHook previous = std::move(InstalledHook());
  InstalledHook() = std::move(hook);
  return previous;
}

void OpenDocument(const std::string& path) {
  if (InstalledHook()) {
    InstalledHook()(path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(path)));
}

void OpenAddress(const std::string& address) {
  if (InstalledHook()) {
    InstalledHook()(address);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(address)));
}

bool ViewerIsDesktopDefault() {
  // A variable set to an empty string counts the same as an unset one.
  return platform::EnvironmentOr(kViewerVariable, "").empty();
}

int ViewAndWait(const std::string& path) {
  const std::string viewer = platform::EnvironmentOr(kViewerVariable, kDesktopOpener);
  return platform::RunAndWait(viewer, {path});
}

}  // namespace shell
