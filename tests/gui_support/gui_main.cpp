#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <QString>
#include <cstdlib>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns on every fixed-size window it shows; that says nothing about
// Slivver and buries the messages that do.
void QuietOffscreenNoise(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

// GUI suites run headless; test discovery runs the binary without CTest's environment.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  defaultHandler = qInstallMessageHandler(QuietOffscreenNoise);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
