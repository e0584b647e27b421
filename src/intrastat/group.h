#pragma once
// Items -> positions and totals, on values alone.
//
// A position is one commodity code with one country (the partner's for
// dispatches, the origin for arrivals). Items are taken in key order (code +
// country), items of equal keys in the order given (the order the collection
// created them, or the records of a declaration table), and a run of equal
// keys becomes one position carrying the texts of its first item with the
// run's mass, quantity and value summed. Positions are counted as the file
// writes them: a discount position (INDEKS holding "RABAT") gets quantity
// and value 0 and is not counted, any other is counted when its quantity or
// value is not 0; the counted ones get PozId 1, 2, ...
//
// check_items and check_declaration find what the tables and the file have
// no room for; the first finding stops the declaration (DeclarationStop)
// before anything is written.
#include <optional>
#include <string>
#include <vector>

#include "intrastat/declaration.h"

namespace intra {

// Classic: "kodtowaru+kodkraju_w" (dispatches) or "kodtowaru+kodkraju_p" as
// text. Since 2022, both types: "kodtowaru+kodkraju_w+kodkraju_p+
// kodrodz_tr+id_kontr", so positions keep partner countries, origins and
// partners' VAT ids apart, and come out in that key's order.
std::string position_key(const Item& item, bool dispatches, DeclarationRules rules = DeclarationRules::Classic);

// A position carrying the texts of `item` (code, countries, transaction
// nature, name, product, packaging and weight, VAT id), its figures 0.
Position position_texts_of(const Item& item);

// Whether the file counts `position` (see above); a discount position gets
// quantity and value 0 first.
bool count_position(Position& position);

// Groups `items` (see above) and counts the positions into `totals`. Under
// the 2022 rules a dispatch position without a VAT id is marked
// partner_id_missing.
std::vector<Position> group_positions(const std::vector<Item>& items, bool dispatches, Totals& totals,
                                      DeclarationRules rules = DeclarationRules::Classic);

// Marks every position group_positions would mark partner_id_missing (for
// positions read back from a declaration table).
void mark_missing_partner_ids(Declaration& declaration);

// A position or a record of a declaration table taken as an item again, so a
// merge can group positions of two declarations together.
Item item_of(const Position& position);

// An item whose mass, quantity or value has no room in N 10,0.
std::optional<DeclarationStop> check_items(const std::vector<Item>& items, bool dispatches);

// A position's figure beyond the file's 10 positions, a total value beyond
// 12, or more positions than PozId can number (9999).
std::optional<DeclarationStop> check_declaration(const std::vector<Position>& positions, const Totals& totals,
                                                 bool dispatches);

}  // namespace intra
