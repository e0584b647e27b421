#pragma once
// Document lines -> declaration items, on values alone (no tables, no
// public variables).
//
// Which lines count (line_wanted, partner_accepted), what a line declares
// (its partner country and origin), and the accumulation of the accepted
// lines, in line order, into one item per product and country: the
// partner's country for dispatches, the origin for arrivals. Quantity
// (twice: as the mass to be and as the supplementary quantity) and value
// are added by the numeric field rule (whole_units.h).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "intrastat/declaration.h"
#include "intrastat/fixed_key_index.h"
#include "intrastat/rules_2022.h"

namespace intra {

// The checks that need only the line's own fields: not a discount line
// (INDEKS holding "RABAT"), not empty (quantity and value both 0), the
// declared side ("S" for dispatches, "Z" for arrivals), a document kind
// the filter takes, and a known contractor kind (O, D, P, F).
bool line_wanted(const DocumentLine& line, const DeclarationHeader& header);

// The document-kind filter: an empty filter takes every kind; else
// "," + kind without trailing blanks + "," must occur in "," + filter + ",".
bool kind_accepted(const std::string& kind, const std::string& filter);

// The direction filter, once the contractor is known: a blank filter takes
// everyone; else the register must have directions and the contractor's
// (blank when not found) must be the filter's, all 3 characters.
bool partner_accepted(const DocumentLine& line, bool register_has_direction, const DeclarationHeader& header);

// The origin a line declares: blank for dispatches; for arrivals the
// product's origin, or the partner's country when the product has none.
std::string declared_origin(const DocumentLine& line, bool dispatches);

// What a line declares beyond its product, by the header's rules. Classic:
// the origin of declared_origin. Since 2022 (rules_2022.h): the partner
// country as its ISO code, the origin from PRODUCENT (the partner country
// for arrivals, QU for dispatches when not known), and for dispatches the
// partner's VAT id from the contractor's REGON and NIP_KRAJ.
void declare_countries(DocumentLine& line, const DeclarationHeader& header);

// What declare_countries makes of the contractor alone (since 2022): the
// partner country and the partner VAT id, the same for every line of one
// contractor, so a run may make them once per contractor.
struct DeclaredPartner {
  std::string country;  // 2 characters
  std::string id;       // kPartnerIdWidth characters
};
DeclaredPartner declared_partner(const DocumentLine& line, const DeclarationHeader& header);
// declare_countries with the contractor's part already made (since 2022;
// under the classic rules `partner` is not used).
void declare_countries(DocumentLine& line, const DeclarationHeader& header, const DeclaredPartner& partner);

// The key of the item a line adds to (Item::key() of that item, each part
// at its field's width), for a line whose countries are declared. A
// drill-down finds a position's lines by it.
std::string item_key(const DocumentLine& line, bool dispatches, DeclarationRules rules);

// The commodity code the product code memory remembers for MAG + INDEKS
// (empty when none).
using RememberedCode = std::function<std::string(const std::string& mag_indeks)>;

// Invariant: an item's figures and the texts its lines keep changing
// (commodity code, countries) live in a compact running record, touched by
// every line; what its first line gives it in another (First); its key
// (MAG + INDEKS first) in the key index. The Items are made from these
// when they are asked for.
class ItemCollector {
 public:
  explicit ItemCollector(bool dispatches, RememberedCode remembered = {},
                         DeclarationRules rules = DeclarationRules::Classic);

  // Adds an accepted line (its countries already declare_countries). One
  // item per Item::key() under the rules.
  void add(const DocumentLine& line);
  // Adds accepted lines in their order, as one add each would (faster).
  void add(std::span<const DocumentLine* const> lines);

  // The items in the order the lines created them.
  std::vector<Item> items() const;
  std::vector<Item> take_items();

 private:
  // What every line adds to or changes in its item.
  struct Running {
    std::int64_t mass = 0;
    std::int64_t quantity = 0;
    std::int64_t value = 0;
    std::int64_t lines = 0;
    char commodity_code[8];
    char partner_country[2];
    char origin[2];
    bool memory_asked = false;  // the product code memory has been asked (once is enough)
  };

  // The item of `key` (its hash `hash`), made from `line` when new.
  std::size_t item_of_key(std::string_view key, std::uint32_t hash, const DocumentLine& line);
  // What an item's first line gave it.
  struct First {
    char name[30];
    char partner_id[rules::kPartnerIdWidth];
    double package_size = 0;
    double weight = 0;
    std::string weight_flag;
  };
  // Item `number` as its lines made it.
  Item made(std::size_t number) const;

  bool dispatches_;
  RememberedCode remembered_;
  DeclarationRules rules_;
  std::vector<First> firsts_;
  std::vector<Running> running_;
  FixedKeyIndex keys_;          // item key -> item number
  std::string key_;             // the current line's item key
  std::string keys_of_lines_;   // the item keys of the lines being added, side by side
  std::vector<std::uint32_t> hashes_;  // and their hashes
};

}  // namespace intra
