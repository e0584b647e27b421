#pragma once
// Whole units as the declaration's numeric fields hold them: every addition
// to a field is rounded to whole units, halves away from zero, exactly as
// the field would store it; and the room a figure has in the tables (N 10,0)
// and in the file (10 positions; the total value 12).
//
// The arithmetic is exact: a line's figure is a scaled integer (thousandths
// of a unit, or hundredths of a currency times millionths of a rate), the
// sum is formed in 128 bits and rounded once, so -0.5 becomes -1 and 2.5
// becomes 3 whatever a binary fraction would have made of them.
#include <cstdint>

namespace intra {

// Wide enough for a line's value times its rate (hundredths x millionths).
__extension__ typedef __int128 WideUnits;

// round_half_away_from_zero((whole * scale + addend) / scale), clamped to
// +-kBeyondAnyField so that a figure beyond every field stays beyond it.
std::int64_t add_rounded(std::int64_t whole, WideUnits addend, std::int64_t scale);

// A figure so large that no field or file position can hold it.
inline constexpr std::int64_t kBeyondAnyField = 1'000'000'000'000'000'000;

// The room of a figure written right-aligned in `positions` characters, a
// minus sign taking one of them: 10 positions hold -999 999 999 to
// 9 999 999 999.
bool fits_positions(std::int64_t value, int positions);

// Positions of the item and declaration fields MASA, ILOSC, WARTOSC (N 10,0)
// and of MasaNetto, IloscUzupelniajacaJm, WartoscFaktury in the file.
inline constexpr int kFigurePositions = 10;
// LacznaWartoscFaktur.
inline constexpr int kTotalPositions = 12;
// PozId and LacznaLiczbaPozycji have 4 positions.
inline constexpr std::int64_t kMostPositions = 9999;

}  // namespace intra
