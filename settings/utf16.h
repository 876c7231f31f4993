#pragma once
#include <string>
#include <string_view>

// REG_EXPAND_SZ (and binary REG_SZ) data in a registry export is UTF-16LE, while Slivver
// holds its texts as UTF-8.
namespace settings {

// Decodes UTF-16LE bytes up to the first NUL character, as the registry reads a string.
// A lone surrogate becomes U+FFFD; an odd last byte is ignored.
std::string Utf16LeToUtf8(std::string_view bytes);

// Encodes UTF-8 text as UTF-16LE bytes without a terminator. Bytes that are not valid
// UTF-8 become U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace settings
