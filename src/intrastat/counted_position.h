#pragma once
// The rule that decides which positions of the declaration table count:
// the totals of the grouping (LacznaWartoscFaktur, LacznaLiczbaPozycji) and
// the Towar elements of the file apply the same rule, so the header always
// agrees with the positions written.
namespace intra {

// On the current record of the selected area (the declaration table, open
// exclusively): a discount position (INDEKS holding "RABAT") gets ILOSC and
// WARTOSC 0 and does not count; any other counts when its ILOSC or its
// WARTOSC is not 0. Net mass alone never makes a position count.
bool counted_position();

}  // namespace intra
