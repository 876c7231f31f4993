#pragma once
#include <string>

#include "texts/help.h"

// Text n in the current language with "%1" and "%2" replaced by the values. Both marks are
// found before either is replaced, so a value that holds "%2" (a path may) stays as it is.
inline std::string FilledText(int n, const std::string& first, const std::string& second = {}) {
  std::string text = Text(n);
  const size_t at1 = text.find("%1");
  const size_t at2 = text.find("%2");
  const auto replace = [&text](size_t at, const std::string& value) {
    if (at != std::string::npos) text.replace(at, 2, value);
  };
  if (at2 != std::string::npos && (at1 == std::string::npos || at2 > at1)) {
    replace(at2, second);
    replace(at1, first);
  } else {
    replace(at1, first);
    replace(at2, second);
  }
  return text;
}
