#pragma once
// Grouping of the items into declaration positions (one commodity code
// with one country) and the declaration's totals. The items are in the
// station's work table in area 92 (alias "euro"); afterwards area 92 holds
// the declaration table intra\euro_<NN>, exclusive under "euro", on its
// first record.
#include <string>
#include <string_view>

#include "intrastat/declaration.h"

namespace intra {

inline constexpr int kDeclarationArea = 92;

// Classic: "kodtowaru+kodkraju_w" for dispatches ("W"), "kodtowaru+kodkraju_p"
// for arrivals. Since 2022, both types: commodity code, partner country,
// origin, transaction nature and partner VAT id (blank for arrivals); the
// positions come out in that key's ascending order.
std::string grouping_key(std::string_view declaration_type, DeclarationRules rules);
// The key of the run: M_TYP, and the rules of the period M_RR.
std::string grouping_key_of_run();
// The station's declaration table intra\euro_<NN> (no extension).
std::string declaration_table(long station);

// Totals the table in the selected area (ordered by the grouping key) into
// `target`, a run of equal keys making one record: the run's first item
// with MASA, ILOSC and WARTOSC summed. Then closes the area and opens
// `target` there, exclusive under "euro" (5 tries), and takes the totals.
// False, after "Problem z otwarciem <target>" in a standing window and a
// second's wait, when the new table cannot be had: the run cannot go on.
bool total_into(const std::string& target);

// The grouping of INTRASTAT: the work table's index closed, the grouping
// index rob\euro1<NN> built and controlling, then total_into the
// station's declaration table. Reads M_TYP and STACJA.
bool group_items();

// M_WARTOSC (public) := the sum of WARTOSC, L_II := the number of the
// counted positions (counted_position.h) of the declaration table in the
// selected area; the table is left on its first record.
void take_totals();

}  // namespace intra
