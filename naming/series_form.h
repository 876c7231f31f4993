#pragma once
// The forms a series of pieces can take: Slivver's own (base + ending + n) and the plain
// splits other tools write, which Slivver joins as well.
#include <cstdint>
#include <string>
#include <string_view>

enum class SeriesKind {
  kSlivver,   // base + ending + n, n from 1
  kNumbered,  // base + "." + a zero-padded number: 7-Zip, file managers, "split -d"; or
              // base + the number, as "split -d" names pieces after a prefix without a dot
  kLetters,   // base + GNU split's letter suffix: aa, ab, ... yz, then zaaa or za
};

struct SeriesForm {
  SeriesKind kind = SeriesKind::kSlivver;
  // kNumbered: the digits of the first piece's number; kLetters: the letters of the first
  // piece's suffix (2 for GNU's default).
  int32_t width = 0;
  // kNumbered: the number piece 1 carries, 0 or 1.
  int32_t firstNumber = 1;
  // kLetters: after the last suffix whose first letter is 'y' the suffix grows ("zaaa" after
  // "yz"), as GNU split names pieces when no width was given; otherwise the width stays
  // ("za" after "yz") and the series ends at "zz". kNumbered (from 0 only): the same in
  // digits, "9000" after "89", as "split -d" names them; otherwise the number simply grows
  // past its padding (".1000" after ".999").
  bool widening = false;
  // kNumbered: a "." stands between the base and the number.
  bool dot = true;
};

// Piece n (from 1) of a series in the given form. For kSlivver: base + ending + n. For
// kNumbered: base + "." + the number n - 1 + firstNumber with at least width digits. For
// kLetters: base + the suffix of piece n (base holds any trailing dot). Empty when a
// fixed-width series has no piece n.
std::string PieceNameIn(const SeriesForm& form, std::string_view base, std::string_view ending,
                        int64_t n);

// The letter suffix of piece n (from 1) in GNU split's order; empty when a fixed width has no
// room for it.
std::string LetterSuffix(int64_t n, int32_t width, bool widening);
// The number of piece n (from 1) of a numbered series, padded to width: n - 1 + firstNumber,
// or in GNU split's widening order when widening.
std::string NumberSuffix(int64_t n, int32_t width, int32_t firstNumber, bool widening);
