/*
 * Turns items into declaration positions and totals, and checks that every figure fits in the
 * file. group_positions keys each item with position_key and sums the figures of equal keys into
 * one position, made from the key's first item by position_texts_of. It then sorts the positions
 * by key and numbers the ones count_position accepts. check_items runs before grouping and
 * check_declaration after it, each giving the first figure too large as a Polish message. item_of
 * turns a position back into an item, so stored positions can be grouped again.
 */
#include "intrastat/group.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "intrastat/rules_2022.h"
#include "intrastat/whole_units.h"

namespace intra {
namespace {

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed, from both ends; an all-blank text becomes empty.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "bez kodu" stands for an empty commodity code, "--" for no country.
std::string named(const std::string& text, const char* when_blank) {
  const std::string trimmed = trim(text);
  return trimmed.empty() ? when_blank : trimmed;
}

// The first figure of mass, quantity, value that has no room, by its name.
const char* too_large(std::int64_t mass, std::int64_t quantity, std::int64_t value) {
  // Value is tested before mass and quantity, so when several figures are too large the message
  // names the value.
  if (!fits_positions(value, kFigurePositions)) return "wartosc";
  if (!fits_positions(mass, kFigurePositions)) return "masa";
  if (!fits_positions(quantity, kFigurePositions)) return "ilosc";
  return nullptr;
}

std::int64_t figure(const char* name, std::int64_t mass, std::int64_t quantity, std::int64_t value) {
  const std::string which = name;
  // Maps the name too_large returned back to its figure, for the message's number.
  return which == "wartosc" ? value : which == "masa" ? mass : quantity;
}

}  // namespace

std::string position_key(const Item& item, bool dispatches, DeclarationRules rules) {
  // The fields are joined with no separator, in the order position_key's declaration names them;
  // the sort at the end follows this same text.
  if (rules == DeclarationRules::From2022)
    return item.commodity_code + item.partner_country + item.origin_country + item.transaction_nature + item.partner_id;
  // Classic rules key on the code plus a single country, chosen by direction, so two items
  // differing only in the other country share a position.
  return item.commodity_code + (dispatches ? item.partner_country : item.origin_country);
}

Position position_texts_of(const Item& item) {
  // Only texts and product data are copied; mass, quantity, value and the item list are filled by
  // group_positions.
  Position position;
  position.commodity_code = item.commodity_code;
  position.partner_country = item.partner_country;
  position.origin_country = item.origin_country;
  position.transaction_nature = item.transaction_nature;
  position.description = item.name;
  position.mag = item.mag;
  position.indeks = item.indeks;
  position.package_size = item.package_size;
  position.weight = item.weight;
  position.weight_flag = item.weight_flag;
  position.partner_id = item.partner_id;
  return position;
}

bool count_position(Position& position) {
  // A discount position is cleared before being rejected, so its zeroed figures are what the file
  // sees; its mass is kept.
  if (position.indeks.find("RABAT") != std::string::npos) {
    position.quantity = 0;
    position.value = 0;
    return false;
  }
  return position.quantity != 0 || position.value != 0;
}

std::vector<Position> group_positions(const std::vector<Item>& items, bool dispatches, Totals& totals,
                                      DeclarationRules rules) {
  // One position per key, made by the key's first item, the items of a key
  // added in their order; the positions then in key order. (What a stable
  // sort of the items by key and a walk of the runs of equal keys gives,
  // with one search per item among the few positions instead.)
  std::vector<Position> made;
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::size_t> by_key;
  for (const Item& item : items) {
    std::string key = position_key(item, dispatches, rules);
    // try_emplace returns the existing index for a known key, or records made.size() as the index
    // for a new one, in one lookup.
    auto [at, added] = by_key.try_emplace(std::move(key), made.size());
    if (added) {
      Position position = position_texts_of(item);
      position.partner_id_missing = rules::partner_id_missing(rules, dispatches, item.partner_id);
      made.push_back(std::move(position));
      // The key is copied from the map's own entry, because the local one was moved into the map.
      keys.push_back(at->first);
    }
    Position& position = made[at->second];
    position.mass += item.mass;
    position.quantity += item.quantity;
    position.value += item.value;
    // Each position lists the keys of all its items, in the order the items came.
    position.items.push_back(item.key(dispatches, rules));
  }
  std::vector<std::size_t> order(made.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indexes by key and then moving positions out in that order keeps each position's items
  // in arrival order.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Position> positions;
  positions.reserve(made.size());
  for (const std::size_t i : order) positions.push_back(std::move(made[i]));

  // Totals start from zero, so leftovers from an earlier run never add in.
  totals = Totals{};
  for (Position& position : positions) {
    if (!count_position(position)) continue;
    // PozId counts only the accepted positions: for positions A, a discount B and C, A gets 1 and
    // C gets 2.
    position.poz_id = static_cast<int>(++totals.positions);
    totals.value += position.value;
    // Mass and value totals include only the counted positions.
    totals.mass += position.mass;
  }
  return positions;
}

void mark_missing_partner_ids(Declaration& declaration) {
  const DeclarationHeader& h = declaration.header;
  for (Position& position : declaration.positions)
    position.partner_id_missing = rules::partner_id_missing(h.rules, h.dispatches(), position.partner_id);
}

Item item_of(const Position& position) {
  // Each position's texts and figures are copied back; its item list and PozId are not carried
  // over.
  Item item;
  item.mag = position.mag;
  item.indeks = position.indeks;
  item.name = position.description;
  item.commodity_code = position.commodity_code;
  item.mass = position.mass;
  item.quantity = position.quantity;
  item.value = position.value;
  item.partner_country = position.partner_country;
  item.origin_country = position.origin_country;
  item.transaction_nature = position.transaction_nature;
  item.package_size = position.package_size;
  item.weight = position.weight;
  item.weight_flag = position.weight_flag;
  item.partner_id = position.partner_id;
  return item;
}

std::optional<DeclarationStop> check_items(const std::vector<Item>& items, bool dispatches) {
  for (const Item& item : items) {
    const char* name = too_large(item.mass, item.quantity, item.value);
    if (name == nullptr) continue;
    // The country shown is the one the classic key would use, or "--" when it is blank.
    const std::string country = named(dispatches ? item.partner_country : item.origin_country, "--");
    // For example, "Za duza masa towaru 1 ABC kraj DE: " followed by the item's mass; the product
    // is trimmed when its mag is blank.
    return DeclarationStop{"Za duza " + std::string(name) + " towaru " + trim(item.mag + " " + item.indeks) +
                           " kraj " + country + ": " +
                           std::to_string(figure(name, item.mass, item.quantity, item.value))};
  }
  return std::nullopt;
}

std::optional<DeclarationStop> check_declaration(const std::vector<Position>& positions, const Totals& totals,
                                                 bool dispatches) {
  for (const Position& position : positions) {
    const char* name = too_large(position.mass, position.quantity, position.value);
    if (name == nullptr) continue;
    const std::string country = named(dispatches ? position.partner_country : position.origin_country, "--");
    return DeclarationStop{"Za duza " + std::string(name) + " pozycji " + named(position.commodity_code, "bez kodu") +
                           " kraj " + country + ": " +
                           std::to_string(figure(name, position.mass, position.quantity, position.value))};
  }
  // The position count is checked only after every position's figures have been checked.
  if (totals.positions > kMostPositions)
    return DeclarationStop{"Za duzo pozycji deklaracji: " + std::to_string(totals.positions) + " (najwiecej 9999)"};
  // The total value is checked last, against the wider total field.
  if (!fits_positions(totals.value, kTotalPositions))
    return DeclarationStop{"Za duza laczna wartosc deklaracji: " + std::to_string(totals.value)};
  return std::nullopt;
}

}  // namespace intra
