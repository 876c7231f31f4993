#pragma once
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/MainFrm.h"
#include "engine/convert.h"
#include "gui_support/scripted_dialogs.h"
#include "settings/updreg.h"
#include "support/temp_dir.h"
#include "texts/help.h"

// A main window of the test's own, over a settings file of the test's own, with every
// question answered from the script.
class MainWindowTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the window (running its creation steps); a second call starts a fresh one on the
  // same settings, as a restart of the program would.
  TMain& Start();
  TMain& W() { return *window_; }
  // What the window keeps between commands, as it is now.
  TMain::State State() { return window_->CurrentState(); }

  // A value from the settings file, as the program would read it.
  int32_t StoredInt(const std::string& subkey, const std::string& name, int32_t fallback);
  std::string StoredText(const std::string& subkey, const std::string& name,
                         const std::string& fallback);
  bool SettingsFileExists() const;
  void WriteSettingsFile(const std::string& text) const;
  // Settings as a user would have them before starting the program: the selected row of the
  // base size table holding bytes; the folders of the big files and of the pieces.
  void StoreBaseSize(int64_t bytes);
  void StoreSplitPath(const std::string& folder);
  void StoreJoinPath(const std::string& folder);

  // Texts of the status panels and of the piece list, as the user sees them.
  std::string Panel(int panel) { return W().StatusText(panel).toStdString(); }
  std::vector<int64_t> PieceLines();

  ScriptedDialogs dialogs;
  Convert convert;
  UpdReg reg;
  Help help;

 private:
  std::unique_ptr<TMain> window_;
};
