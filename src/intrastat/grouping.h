#pragma once
// Grouping of the items into declaration positions (one commodity code
// with one country, group.h) and the declaration's totals, over tables: the
// items are records of a table of the item structure; afterwards area 92
// holds the declaration table, exclusive under "euro", on its first record,
// and M_WARTOSC (public) and L_II hold the total value and the number of
// counted positions.
#include <string>
#include <string_view>
#include <vector>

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

// Groups `items` (in the order the records had) into `target`, created
// anew, and opens it in area 92 with the totals taken; the positions and
// totals go into `declaration` (its header untouched). Reads M_TYP and M_RR. The
// empty text when done; else why not: an item or a position has a figure
// the table or the file has no room for (nothing written then), or the new
// table cannot be had ("Problem z otwarciem <target>").
std::string group_into(const std::vector<Item>& items, const std::string& target, Declaration& declaration);

// The same, the reason shown in a standing window with a second's wait;
// false then.
bool group_into(const std::vector<Item>& items, const std::string& target);

// The grouping of the work table open in area 92 (record order) into the
// station's declaration table. Reads M_TYP and STACJA.
bool group_items();

}  // namespace intra
