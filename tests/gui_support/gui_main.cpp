#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>

// GUI suites run headless; test discovery runs the binary without CTest's environment.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
