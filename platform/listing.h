#pragma once
#include <string>
#include <vector>

namespace platform {

// The folder part of a path: everything up to and including its last '/' (empty when none).
std::string FolderOf(const std::string& path);

// Names in folder (empty folder means the working directory) that match the pattern
// ('*' and '?', fnmatch rules), plain files only (links to plain files count), hidden names
// (leading '.') left out, in the order readdir gives them.
std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern);

// True when name (no folder part) is a plain file of folder that a listing would give: not
// hidden, a plain file or a link to one.
bool IsListedFile(const std::string& folder, const std::string& name);

// Every entry of a folder except "." and "..", hidden ones included, in readdir order.
// Fails (returns false) when the folder cannot be opened.
bool ListAll(const std::string& folder, std::vector<std::string>& names);

}  // namespace platform
