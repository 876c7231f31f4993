#pragma once
// Files compared and damaged by their bytes.
#include <cstddef>
#include <map>
#include <string>

// Every plain file of a folder, by name, with its bytes; the settings file and its lock aside.
std::map<std::string, std::string> FilesByName(const std::string& folder);
// Every plain file below the folder, by path, with its bytes; paths that start with leftOut
// (the settings file and its lock) aside.
std::map<std::string, std::string> FilesBelow(const std::string& folder,
                                              const std::string& leftOut);
// Damages a file in place: one bit of its byte at `at` changed.
void FlipBit(const std::string& path, size_t at);
// The text with each line that starts with key given the value after key; an empty value drops
// the line.
std::string WithLineSet(const std::string& text, const std::string& key, const std::string& value);
