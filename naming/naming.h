#pragma once
// How pieces are named: base + ending + n. Other copies of Slivver and the self-uniting batch
// file rely on these names, so the engine, planning and the batch writer all take them from here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The pieces' name ending when none is set (the setting "AddedFileType").
inline constexpr const char* kDefaultEnding = ".Slivved_";

// Characters an ending may not hold, in the order the refusal message lists them.
inline constexpr std::array<char, 9> kForbiddenEndingCharacters{'\\', '/', ':', '*', '?',
                                                                '"',  '<', '>', '|'};

// The part of a path after its last '/' (the whole path when it has none).
std::string FileNamePart(std::string_view path);

// folder + '/' + name; a folder that already ends with '/' (the root) gets no second one, and
// an empty folder gives the name alone.
std::string JoinFolderAndName(std::string_view folder, std::string_view name);

// Piece n of a series: base + ending + n in decimal.
std::string PieceName(std::string_view base, std::string_view ending, int64_t n);

// The series' base of a piece path: everything before the rightmost occurrence of the ending
// that ends before the path's last character; empty when there is none.
std::string SeriesBase(std::string_view piecePath, std::string_view ending);

// True when path ends with ending + "1" (case counts): the first piece of a series.
bool EndsWithFirstPiece(std::string_view path, std::string_view ending);

bool HasForbiddenEndingCharacter(std::string_view ending);
// The forbidden characters as the refusal message lists them: each after a blank.
std::string ForbiddenCharacterList();
