#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// Raised for a value of the wrong type, a settings file that cannot be parsed or a write
// that fails. Its message names the file, the key and value (or the line) and what was
// expected, so it can be shown as it is.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The per-user settings: HKEY_CURRENT_USER\Software\Velund\Slivver\v3.6\<subkey>, kept in
// one REGEDIT4 text file. Nothing is cached: every call reads the file, every write
// rewrites it whole under a lock, so any number of stores (and programs) agree.
class UpdReg {
 public:
  UpdReg();

  std::string BaseKeyPath;     // Software\Velund\Slivver
  std::string VersionKeyPath;  // Software\Velund\Slivver\v3.6
  // Subkey names.
  std::string KeyLanguage;
  std::string KeyMemory;
  std::string KeyPosition;
  std::string KeyPath;
  std::string KeyBaseSize;
  std::string KeyBigUnit;
  std::string KeyChangeDisk;
  std::string KeyAddedFileType;
  std::string KeyDelFile;
  std::string KeySlivvAtSpecChar;
  // Whether a split writes a checksum file.
  std::string KeyChecksums;
  // How many lost or damaged pieces a split's recovery files can rebuild.
  std::string KeyRecovery;
  // Full key path (below HKEY_CURRENT_USER) of the subkey the latest call addressed.
  std::string LastKeyPath;

  void ReadIntValue(const std::string& subkey, const std::string& name, int32_t& value,
                    int32_t defaultValue);
  void ReadBoolValue(const std::string& subkey, const std::string& name, bool& value,
                     bool defaultValue);
  void ReadTextValue(const std::string& subkey, const std::string& name, std::string& value,
                     const std::string& defaultValue);
  void WriteIntValue(const std::string& subkey, const std::string& name, int32_t value);
  void WriteBoolValue(const std::string& subkey, const std::string& name, bool value);
  void WriteTextValue(const std::string& subkey, const std::string& name, const std::string& value);
  void DeleteValue(const std::string& subkey, const std::string& name);
  void DeleteSubkey(const std::string& subkey);
  void ResetDefaults();

  // $SLIVVER_SETTINGS, else $XDG_CONFIG_HOME/slivver/settings.reg, else
  // ~/.config/slivver/settings.reg.
  static std::string SettingsFilePath();
  // Makes a relative $SLIVVER_SETTINGS absolute against the current folder. Called once at
  // start-up: the file dialogs move the working folder, and the settings must not follow it.
  static void AnchorSettingsPath();
};
