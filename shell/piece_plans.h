#pragma once
// The size plans of the split subcommand: pieces of given sizes, N equal pieces, and pieces
// that end after a chosen byte without growing past their planned size.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The planned size of piece j (from 1) before any cut.
using PieceSizeRule = std::function<int64_t(int64_t j)>;

// Pieces of these sizes in turn, then of the last size again and again.
PieceSizeRule SizesInTurn(std::vector<int64_t> sizes);

// Pieces 1..n of a file of total bytes (element 0 carries no piece): each takes its planned
// size, the last what remains. Nothing when more than kMaxPieces would be needed.
std::optional<std::vector<int64_t>> PlanBySizes(int64_t total, const PieceSizeRule& rule);

// n pieces, as "split -n n" cuts them: n - 1 of total / n bytes, the last the rest; a file of
// fewer than n bytes gives pieces of one byte, then empty ones. Nothing when n is above
// kMaxPieces.
std::optional<std::vector<int64_t>> PlanByNumber(int64_t total, int64_t n);

// Reads bytes [from, from + count) of the file into the given memory; false when it cannot.
using ReadAt = std::function<bool(int64_t from, int64_t count, unsigned char* into)>;

// Every piece but the last ends just after the last byte equal to cut within its planned size
// (its first byte is never examined); a piece without one keeps its planned size. The next
// piece starts where the cut one ended and is planned afresh. Nothing when reading fails or
// more than kMaxPieces would be needed.
std::optional<std::vector<int64_t>> PlanWithCut(int64_t total, const PieceSizeRule& rule,
                                                unsigned char cut, const ReadAt& read);

// Where the last byte equal to cut lies in bytes (from, from + count) of the source, counting
// from 0 for the source's first byte; nothing when none does or reading fails. The byte at
// from itself is not examined.
std::optional<int64_t> LastCutIn(int64_t from, int64_t count, unsigned char cut,
                                 const ReadAt& read);
