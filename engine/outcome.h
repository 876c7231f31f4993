#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/prompts.h"

// What the split and join commands show for the result code of one Split or Join call.
struct OutcomeReport {
  bool showBox = false;  // a message box with an OK button
  std::string text;
  std::string caption;
  Icon icon = Icon::Stop;
  std::string status;  // for the message panel once the box is closed
};

// successText is the text number of the command's success status (44 split, 78 join),
// pieceText that of its "piece n" failure (99 split, 100 join). Texts are taken in the
// current language.
// finding: the line naming what a checked join found wrong (FindingText), shown below the
// message of a checksum failure.
// takenIn: what a failed join that deleted pieces left (TakenInText); it takes the place of any
// sentence that says no piece was deleted.
OutcomeReport DescribeOutcome(int32_t code, int successText, int pieceText,
                              const std::string& finding = {}, const std::string& takenIn = {});

// How many pieces the kept file holds and which are still there on their own, by file name,
// three or more in a row as "first … last"; empty when no piece was deleted.
std::string TakenInText(const std::map<int32_t, std::string>& stillThere, int32_t inFile,
                        int32_t count, const std::string& keptFile);
