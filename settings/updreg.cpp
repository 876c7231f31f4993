/*
 * Stores per-user settings as registry-style values in one text settings file. Each read, write
 * and delete call first builds the full key path under HKEY_CURRENT_USER from VersionKeyPath and a
 * subkey, and records it in LastKeyPath. Reads load the file afresh and fall back to the caller's
 * default when the file, key or value is absent. Writes and deletes pass a change to
 * UpdateSettingsFile, which does the locked rewrite. AnchorSettingsPath must run before the
 * working folder moves, because a relative SLIVVER_SETTINGS is resolved again on every call.
 */
#include "settings/updreg.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/globals.h"
#include "settings/reg_file.h"
#include "settings/settings_file.h"

using settings::RegDocument;
using settings::RegType;
using settings::RegValue;

namespace {

constexpr const char* kHive = "HKEY_CURRENT_USER";

// Builds the key path of a call and remembers it as the latest one.
std::string Address(UpdReg& store, const std::string& subkey) {
  // For example, subkey "Memory" gives VersionKeyPath + "\Memory". An empty subkey addresses the
  // version key itself. LastKeyPath keeps the path without the hive.
  store.LastKeyPath = subkey.empty() ? store.VersionKeyPath : store.VersionKeyPath + "\\" + subkey;
  return std::string(kHive) + "\\" + store.LastKeyPath;
}

// The stored value, or null when the file, the key or the value is absent.
std::optional<RegValue> Lookup(const std::string& file, const std::string& key,
                               const std::string& name) {
  const std::optional<RegDocument> document = settings::LoadSettingsFile(file);
  if (!document) return std::nullopt;
  const RegValue* value = settings::FindRegValue(*document, key, name);
  if (!value) return std::nullopt;
  // The document is local, so the value is returned as a copy.
  return *value;
}

[[noreturn]] void ThrowWrongType(const std::string& file, const std::string& key,
                                 const std::string& name, const RegValue& found,
                                 const std::string& expected) {
  throw SettingsError("Settings file " + file + ": value \"" + name + "\" in [" + key + "] is " +
                      settings::DescribeRegType(found) + ", but " + expected + " was expected.");
}

std::optional<uint32_t> LookupDword(const std::string& key, const std::string& name) {
  const std::string file = UpdReg::SettingsFilePath();
  const std::optional<RegValue> value = Lookup(file, key, name);
  if (!value) return std::nullopt;
  // Only absence yields the default. A present value of another type, such as text, throws
  // instead.
  if (value->type != RegType::Dword) ThrowWrongType(file, key, name, *value, "a number (dword)");
  return value->dword;
}

// A name with a line break would break the file's lines.
void CheckName(const std::string& key, const std::string& name) {
  // The length 3 keeps the embedded NUL. A plain literal would end at the NUL and let it through.
  const std::string breaks("\r\n\0", 3);
  if (key.find_first_of(breaks) != std::string::npos ||
      name.find_first_of(breaks) != std::string::npos) {
    throw SettingsError("Settings file " + UpdReg::SettingsFilePath() + ": the value \"" + name +
                        "\" in [" + key +
                        "] cannot be stored, because a key or value name cannot hold a line "
                        "break.");
  }
}

void Write(const std::string& key, const std::string& name, const RegValue& value) {
  // This is checked before UpdateSettingsFile, so a bad name takes no lock and leaves the file as
  // it is.
  CheckName(key, name);
  settings::UpdateSettingsFile(UpdReg::SettingsFilePath(), [&](RegDocument& document) {
    settings::SetRegValue(document, key, name, value);
    // The change always reports a change, so the file is rewritten even when the value is
    // unchanged, and it is created when it is absent.
    return true;
  });
}

}  // namespace

UpdReg::UpdReg()
    : BaseKeyPath("Software\\Velund\\Slivver"),
      VersionKeyPath(BaseKeyPath + "\\v" + ProgramVersion),
      KeyLanguage("Language"),
      KeyMemory("Memory"),
      KeyPosition("Position"),
      KeyPath("Path"),
      KeyBaseSize("BaseSize"),
      KeyBigUnit("BigUnit"),
      KeyChangeDisk("ChangeDisk"),
      KeyAddedFileType("AddedFileType"),
      KeyDelFile("DelFile"),
      KeySlivvAtSpecChar("SlivvAtSpecChar"),
      KeyChecksums("Checksums"),
      KeyRecovery("Recovery") {}

void UpdReg::ReadIntValue(const std::string& subkey, const std::string& name, int32_t& value,
                          int32_t defaultValue) {
  const std::optional<uint32_t> stored = LookupDword(Address(*this, subkey), name);
  // The dword is read back as signed, mirroring WriteIntValue: 0xFFFFFFFF reads as -1.
  value = stored ? static_cast<int32_t>(*stored) : defaultValue;
}

void UpdReg::ReadBoolValue(const std::string& subkey, const std::string& name, bool& value,
                           bool defaultValue) {
  const std::optional<uint32_t> stored = LookupDword(Address(*this, subkey), name);
  // Any nonzero dword, for example 2, reads as true.
  value = stored ? *stored != 0 : defaultValue;
}

void UpdReg::ReadTextValue(const std::string& subkey, const std::string& name, std::string& value,
                           const std::string& defaultValue) {
  const std::string key = Address(*this, subkey);
  const std::string file = SettingsFilePath();
  const std::optional<RegValue> stored = Lookup(file, key, name);
  if (!stored) {
    value = defaultValue;
    return;
  }
  if (stored->type != RegType::Text && stored->type != RegType::ExpandText) {
    ThrowWrongType(file, key, name, *stored, "a text");
  }
  value = stored->text;
}

void UpdReg::WriteIntValue(const std::string& subkey, const std::string& name, int32_t value) {
  // Negative numbers are stored in two's complement: -1 becomes 0xFFFFFFFF.
  Write(Address(*this, subkey), name, settings::DwordValue(static_cast<uint32_t>(value)));
}

void UpdReg::WriteBoolValue(const std::string& subkey, const std::string& name, bool value) {
  Write(Address(*this, subkey), name, settings::DwordValue(value ? 1 : 0));
}

void UpdReg::WriteTextValue(const std::string& subkey, const std::string& name,
                            const std::string& value) {
  Write(Address(*this, subkey), name, settings::TextValue(value));
}

void UpdReg::DeleteValue(const std::string& subkey, const std::string& name) {
  const std::string key = Address(*this, subkey);
  const std::string file = SettingsFilePath();
  // Absent things need no lock and leave no file behind.
  if (!Lookup(file, key, name)) return;
  settings::UpdateSettingsFile(
      file, [&](RegDocument& document) { return settings::RemoveRegValue(document, key, name); });
}

void UpdReg::DeleteSubkey(const std::string& subkey) {
  // An empty name would address the version key and take every setting with it.
  if (subkey.empty()) {
    // Address is still called so that LastKeyPath names the version key, as it would for any other
    // call.
    Address(*this, subkey);
    return;
  }
  const std::string key = Address(*this, subkey);
  const std::string file = SettingsFilePath();
  const std::optional<RegDocument> document = settings::LoadSettingsFile(file);
  // When the file or key is missing, the method returns without taking the lock or creating a
  // file.
  if (!document || !settings::RegKeyExists(*document, key)) return;
  settings::UpdateSettingsFile(
      file, [&](RegDocument& current) { return settings::RemoveRegKey(current, key); });
}

void UpdReg::ResetDefaults() {
  // Each named subkey costs its own locked rewrite. Values stored directly in the version key, or
  // in subkeys not listed here, remain.
  DeleteSubkey(KeyChecksums);
  DeleteSubkey(KeyRecovery);
  for (const std::string* subkey :
       {&KeyBigUnit, &KeyLanguage, &KeyMemory, &KeyPosition, &KeyPath, &KeyBaseSize, &KeyChangeDisk,
        &KeyAddedFileType, &KeyDelFile, &KeySlivvAtSpecChar}) {
    DeleteSubkey(*subkey);
  }
}

void UpdReg::AnchorSettingsPath() {
  const char* chosen = std::getenv("SLIVVER_SETTINGS");
  if (!chosen || !*chosen || chosen[0] == '/') return;
  std::error_code error;
  // The path is resolved against the current folder now. On error the variable stays relative.
  const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
  if (!error) ::setenv("SLIVVER_SETTINGS", absolute.c_str(), 1);
}

std::string UpdReg::SettingsFilePath() {
  const char* chosen = std::getenv("SLIVVER_SETTINGS");
  if (chosen && *chosen) return chosen;
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/slivver/settings.reg";
  std::string home;
  // HOME is preferred, with the password entry as the fallback. With neither, the path becomes
  // "/.config/slivver/settings.reg".
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  return home + "/.config/slivver/settings.reg";
}
