/*
 * Checks the text format for registry exports from end to end. ParseRegDocument turns text into a
 * RegDocument or into a problem that names a line. FindRegValue and RegKeyExists look entries up,
 * and SetRegValue and RemoveRegKey change the document. FormatRegDocument writes it back. The
 * tests check that lookups ignore letter case and that a later duplicate wins. They also check
 * that parsed input is formatted back unchanged apart from CR characters. The UTF-16LE helpers are
 * checked on their own, including how they handle NUL and unpaired surrogates.
 */
#include "settings/reg_file.h"

#include <gtest/gtest.h>

#include "settings/utf16.h"

namespace settings {
namespace {

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.6\\Memory";

// One malformed input. name becomes the test's suffix, and line is the 1-based line the parser
// must blame.
struct BadFile {
  const char* name;
  const char* text;
  int line;
};

class RegFileBad : public testing::TestWithParam<BadFile> {};

// Each case must fail with a non-empty reason and the exact line, so the parser has to stop where
// the fault is and not merely somewhere.
TEST_P(RegFileBad, NamesTheLine) {
  const ParseResult result = ParseRegDocument(GetParam().text);
  ASSERT_TRUE(result.problem.has_value());
  EXPECT_EQ(result.problem->line, GetParam().line);
  EXPECT_FALSE(result.problem->reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileBad,
    testing::Values(BadFile{"no_signature", "[HKEY_CURRENT_USER\\X]\n", 1},
                    BadFile{"binary_garbage",
                            "\x7f"
                            "ELF\x02\x01\n",
                            1},
                    BadFile{"value_before_key", "REGEDIT4\n\"a\"=dword:1\n", 2},
                    BadFile{"unclosed_key", "REGEDIT4\n[HKEY_CURRENT_USER\\X\n", 2},
                    BadFile{"empty_key", "REGEDIT4\n[]\n", 2},
                    BadFile{"bare_name", "REGEDIT4\n[K]\na=dword:1\n", 3},
                    BadFile{"no_equals", "REGEDIT4\n[K]\n\"a\" dword:1\n", 3},
                    BadFile{"unclosed_name", "REGEDIT4\n[K]\n\"a=\"b\n", 3},
                    BadFile{"unclosed_text", "REGEDIT4\n[K]\n\"a\"=\"b\n", 3},
                    BadFile{"text_then_more", "REGEDIT4\n[K]\n\"a\"=\"b\" c\n", 3},
                    BadFile{"long_dword", "REGEDIT4\n[K]\n\"a\"=dword:123456789\n", 3},
                    BadFile{"empty_dword", "REGEDIT4\n[K]\n\"a\"=dword:\n", 3},
                    BadFile{"bad_hex_byte", "REGEDIT4\n[K]\n\"a\"=hex:01,zz\n", 3},
                    BadFile{"wide_hex_byte", "REGEDIT4\n[K]\n\"a\"=hex:123\n", 3},
                    BadFile{"hex_past_end", "REGEDIT4\n[K]\n\n\"a\"=hex:01,\\\n", 4},
                    BadFile{"bad_continuation", "REGEDIT4\n[K]\n\"a\"=hex:01,\\\n  xy\n", 3},
                    BadFile{"unknown_type", "REGEDIT4\n[K]\n\"a\"=qword:1\n", 3}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// The input has a UTF-8 BOM, CRLF line ends, a default value (@), spaces around a name and its
// equals sign, a hex(4) value, a deletion marker (=-) and the same key given twice.
TEST(RegFile, ReadsWhatRegeditWrites) {
  const std::string text =
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "\r\n"
      "[" +
      kKey +
      "]\r\n"
      "@=\"default\"\r\n"
      "\"Max\"=dword:0000000A\r\n"
      "  \"Spaced\" = dword:1\r\n"
      "\"Wide\"=hex(4):07,00,00,00\r\n"
      "\"Dup\"=\"first\"\r\n"
      "\"Gone\"=-\r\n"
      "[" +
      kKey +
      "]\r\n"
      "\"dup\"=\"second\"\r\n"
      "\"Odd\\\\\"=\"a\\b\\\\c\\\"\"\r\n";
  const ParseResult result = ParseRegDocument(text);
  ASSERT_FALSE(result.problem) << result.problem->reason;
  const RegDocument& doc = result.document;
  // Several lookups use a different letter case than the stored name ("max" for "Max", "DUP" for
  // "Dup"), so matching must ignore case.
  const auto find = [&](const char* name) { return FindRegValue(doc, kKey, name); };
  ASSERT_NE(find(""), nullptr);
  EXPECT_EQ(find("")->text, "default");
  EXPECT_EQ(find("max")->dword, 10u);
  EXPECT_EQ(find("Spaced")->dword, 1u);
  EXPECT_EQ(find("Wide")->type, RegType::Dword);
  // hex(4):07,00,00,00 is read low byte first, giving 7, and is reported as a Dword rather than as
  // binary data.
  EXPECT_EQ(find("Wide")->dword, 7u);
  // The second section names the same key, so its "dup" replaces "Dup" from the first section.
  EXPECT_EQ(find("DUP")->text, "second");
  // =- removes the value, so the lookup finds nothing rather than an empty value.
  EXPECT_EQ(find("Gone"), nullptr);
  // Only \\ and \" are escapes; a lone backslash stands for itself.
  EXPECT_EQ(find("Odd\\")->text, "a\\b\\c\"");
  // An intermediate key counts as existing even though no section header names it alone, and the
  // path is matched regardless of case.
  EXPECT_TRUE(RegKeyExists(doc, "hkey_current_user\\software\\velund"));
  // Only whole path components match: a path that ends partway through a key name is not taken as
  // existing.
  EXPECT_FALSE(RegKeyExists(doc, "HKEY_CURRENT_USER\\Software\\Velu"));
  // Written back unchanged but for the line ends.
  std::string lf = text;
  std::erase(lf, '\r');
  // Equality with lf means the BOM, the spacing around "Spaced", the =- line and the repeated
  // header all survive formatting, so source lines are kept and not only values.
  EXPECT_EQ(FormatRegDocument(doc), lf);
}

TEST(RegFile, BlankFileIsAnEmptyDocument) {
  // Whitespace-only input, with or without CR, parses to no sections; formatting such a document
  // still writes the signature line and a blank line.
  for (const char* text : {"", "\n\n", "  \r\n"}) {
    const ParseResult result = ParseRegDocument(text);
    EXPECT_FALSE(result.problem);
    EXPECT_TRUE(result.document.sections.empty());
    EXPECT_EQ(FormatRegDocument(result.document), "REGEDIT4\n\n");
  }
}

TEST(RegFile, LongHexTextIsWrappedAndReadsBack) {
  // The newline forces the hex form, and the 60 x's plus the non-ASCII tail make the hex data long
  // enough to need several wrapped lines.
  const std::string text = std::string(60, 'x') + "\n" + "å😀" + std::string(40, 'y');
  RegDocument doc;
  SetRegValue(doc, kKey, "Long", TextValue(text));
  const std::string written = FormatRegDocument(doc);
  size_t start = 0;
  int lines = 0;
  while (start < written.size()) {
    const size_t end = written.find('\n', start);
    // No written line may be longer than 80 characters, not counting its newline.
    EXPECT_LE(end - start, 80u) << written.substr(start, end - start);
    start = end + 1;
    ++lines;
  }
  // More than six lines shows the hex data really was split over continuation lines.
  EXPECT_GT(lines, 6);
  const ParseResult again = ParseRegDocument(written);
  ASSERT_FALSE(again.problem);
  const RegValue* value = FindRegValue(again.document, kKey, "Long");
  ASSERT_NE(value, nullptr);
  // Reading back must restore the Text type and the exact UTF-8, not leave hex bytes.
  EXPECT_EQ(value->type, RegType::Text);
  EXPECT_EQ(value->text, text);
}

TEST(RegFile, Utf16ConversionsKeepEveryCodePoint) {
  const std::string text = "aå€😀";
  const std::string wide = Utf8ToUtf16Le(text);
  // A code point above U+FFFF becomes a surrogate pair, so these four code points give 2+2+2+4 =
  // 10 bytes.
  EXPECT_EQ(wide, std::string("a\0\xe5\0\xac\x20\x3d\xd8\x00\xde", 10));
  EXPECT_EQ(Utf16LeToUtf8(wide), text);
  EXPECT_EQ(Utf16LeToUtf8(std::string("a\0\0\0b\0", 6)), "a");  // stops at NUL
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xd8"
                                      "a\0",
                                      4)),
            "\xEF\xBF\xBD"
            "a");  // lone half
  // Invalid UTF-8 becomes U+FFFD rather than being dropped, mirroring the lone-half case above.
  EXPECT_EQ(Utf8ToUtf16Le("\xff"), std::string("\xfd\xff", 2));
}

TEST(RegFile, RemovingAKeyKeepsItsParent) {
  RegDocument doc;
  SetRegValue(doc, kKey, "A", DwordValue(1));
  SetRegValue(doc, kKey + "\\Below", "B", DwordValue(2));
  // Removing kKey also removes its subkey Below.
  EXPECT_TRUE(RemoveRegKey(doc, kKey));
  // A second removal returns false because nothing is left under that path.
  EXPECT_FALSE(RemoveRegKey(doc, kKey));
  const std::string parent = kKey.substr(0, kKey.rfind('\\'));
  // The parent remains as an empty section, so it still exists after its only child is gone.
  EXPECT_EQ(FormatRegDocument(doc), "REGEDIT4\n\n[" + parent + "]\n\n");
  EXPECT_TRUE(RegKeyExists(doc, parent));
}

}  // namespace
}  // namespace settings
