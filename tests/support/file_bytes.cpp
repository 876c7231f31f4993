/*
 * Reads folders' plain files into maps of name or path to bytes, and changes a file's or a text's
 * contents for tests. The whole-file reads all go through ReadWholeFile.
 */
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

std::map<std::string, std::string> FilesByName(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The settings file and its lock are the program's own.
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a starts-with test, so "settings.reg" and any name beginning with it
    // are left out.
    if (entry.is_regular_file() && name.rfind("settings.reg", 0) != 0) {
      files[name] = ReadWholeFile(entry.path().string());
    }
  }
  return files;
}

std::map<std::string, std::string> FilesBelow(const std::string& folder,
                                              const std::string& leftOut) {
  std::map<std::string, std::string> files;
  // Keys are paths built from folder as given, so leftOut must start with the same folder text to
  // match.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file() && !path.starts_with(leftOut)) files[path] = ReadWholeFile(path);
  }
  return files;
}

void FlipBit(const std::string& path, size_t at) {
  std::string bytes = ReadWholeFile(path);
  ASSERT_LT(at, bytes.size()) << path;
  // XOR with 1 flips the lowest bit: 0x61 becomes 0x60.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string WithLineSet(const std::string& text, const std::string& key, const std::string& value) {
  std::string out;
  for (size_t start = 0; start < text.size();) {
    // find gives npos on a last line with no newline, and min clamps it to the text's end; every
    // kept line is written back with a newline.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (!line.starts_with(key)) {
      out += line + "\n";
    } else if (!value.empty()) {
      out += key + value + "\n";
    }
    start = end + 1;
  }
  return out;
}
