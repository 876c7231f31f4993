#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

// The outputs one command has written so far, each known by its folder's identity and its
// name. Two spellings of one folder (a link, "..", a bind mount) are one place, so two files
// of one name never overwrite each other's output within a command.
class OutputNames {
 public:
  // The source that claimed this output before, or nullopt after taking it for source.
  std::optional<std::string> Claim(const platform::FileId& folder, const std::string& name,
                                   const std::string& source);

 private:
  struct Entry {
    platform::FileId folder;
    std::string name;
    std::string source;
  };
  std::vector<Entry> entries_;
};

// The same for an output path; the identity of its folder is read from disk. A folder that
// does not exist holds no output yet: nothing is claimed and nullopt comes back.
std::optional<std::string> ClaimOutputPath(OutputNames& outputs, const std::string& path,
                                           const std::string& source);
