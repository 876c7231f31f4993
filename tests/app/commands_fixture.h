#pragma once
#include <QAction>
#include <QMetaObject>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window_fixture.h"
#include "common/globals.h"
#include "naming/naming.h"
#include "platform/fault_seam.h"
#include "platform/files.h"

// A window started in the test's folder (so both working folders are that folder), on media
// that are never removable unless a test says so, with files chosen through scripted dialogs.
class CommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::seam::OverrideRemovable(
        [](const std::string&) { return std::optional<bool>(false); });
    platform::ChangeWorkingDirectory(Dir());
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    platform::seam::Reset();
    StopRequested = false;
  }

  // Runs step at each message pump of the command until it returns true.
  void AtEveryPumpUntil(std::function<bool()> step) {
    QMetaObject::invokeMethod(
        &W(),
        [this, step] {
          if (!step()) AtEveryPumpUntil(step);
        },
        Qt::QueuedConnection);
  }

  // Starts the window and makes pieces of pieceSize bytes from the selected base size on.
  TMain& Started(int64_t pieceSize = 0) {
    if (pieceSize > 0) StoreBaseSize(pieceSize);
    TMain& w = Start();
    w.show();
    // No pauses unless a test asks for them.
    w.ChangeNever->trigger();
    return w;
  }

  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(Path(name));
    return Path(name);
  }

  // Runs a menu item as the user would; it must be enabled.
  void Use(QAction* item) {
    ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    item->trigger();
  }
  void Press(QToolButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
  }

  void ChooseBigFiles(std::vector<std::string> paths) {
    dialogs.ExpectOpen(std::move(paths));
    Use(W().ChooseSplitAFile);
  }
  void ChooseFirstPieces(std::vector<std::string> paths) {
    dialogs.ExpectOpen(std::move(paths));
    Use(W().JoinFiles);
  }

  // Writes the series base + ending + n for each given number, each a slice of bytes:
  // piece n holds bytes [(n - 1) * size, n * size).
  void WritePieces(const std::string& base, const std::string& bytes, size_t size,
                   const std::vector<int>& numbers, const std::string& ending = kDefaultEnding) {
    for (const int n : numbers) {
      const std::string piece = bytes.substr(static_cast<size_t>(n - 1) * size, size);
      const std::string path = PieceName(base, ending, n);
      std::filesystem::path relative = std::filesystem::relative(path, Dir());
      WriteFile(relative.string(), piece);
    }
  }

  // The pieces base + ending + 1..count joined, as cat would.
  static std::string Joined(const std::string& base, int count,
                            const std::string& ending = kDefaultEnding) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += ReadWholeFile(PieceName(base, ending, n));
    return bytes;
  }

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};
