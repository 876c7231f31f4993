/*
 * Lets the program run without a screen and report its outcome as text.
 * ChooseOffscreenWithoutDisplay has to run before the application object picks its platform, since
 * it works only through QT_QPA_PLATFORM. With no display and no explicit platform it selects
 * offscreen, and for offscreen or minimal it filters Qt's log. NobodyWatches then reads the
 * platform actually chosen. ReportWindowOutcome writes the window's message panel text and
 * lblNrFiles's text to a stream.
 */
#include "app/unattended.h"

#include <QGuiApplication>
#include <QLabel>
#include <cstdlib>
#include <string>

#include "app/MainFrm.h"
#include "app/headless_prompts.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return value != nullptr && *value != '\0';
}

void WriteLine(std::FILE* out, const QString& text) {
  // An empty text writes nothing.
  if (text.isEmpty()) return;
  std::fputs(WithProgramPrefix(text.toStdString()).c_str(), out);
}

// Qt's remarks about the missing screen mean nothing to whoever reads an unattended run's
// standard error; its critical errors still get through.
void DropQtRemarks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  std::fputs((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit(), stderr);
}

}  // namespace

void ChooseOffscreenWithoutDisplay() {
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  const std::string platform = chosen != nullptr ? chosen : "";
  if (platform == "offscreen" || platform == "minimal") qInstallMessageHandler(DropQtRemarks);
}

bool NobodyWatches() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void ReportWindowOutcome(const TMain& window, std::FILE* out) {
  WriteLine(out, window.StatusText(1));
  WriteLine(out, window.lblNrFiles->text());
  std::fflush(out);
}
