/*
 * Turns the cut dialog's typed code and choice buttons into a character code, keeping typed codes
 * within 0..255.
 */
#include "dialogs/cut_choice.h"

#include "common/numbers.h"

int32_t CodeInBox(std::string_view text) {
  const int64_t number = ReadNumber(text);
  return number < 0 || number > 255 ? 0 : static_cast<int32_t>(number);
}

std::optional<int32_t> FixedCodeOfChoice(int32_t keyBtn) {
  switch (keyBtn) {
    case 3:
      return 10;
    case 4:
      return 13;
    case 5:
      return 32;
    case 6:
      return 46;
    default:
      return std::nullopt;
  }
}
