#pragma once
// The pieces of the demo database shared by its builder and its document
// generator: the products and contractors every document refers to, and a
// record writer for the selected work area.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace intra::demo {

struct Product {
  std::string indeks;
  std::string name;    // UTF-8; stored in code page 852
  std::string code;    // commodity code (ATEST)
  std::string origin;  // PRODUCENT: country first, a maker's name, or empty
  double package;      // OP
  double weight;       // WAGA
  char per_package;    // WAGA_OPA: 'O' when WAGA weighs one package
  double price;        // net unit price in PLN
};

struct Contractor {
  std::string kind;  // "O" customer (zo), "D" (zd), "P" (zp), "F" (zf)
  std::string odb;
  std::string name;  // UTF-8
  std::string town;
  std::string country;  // NIP_KRAJ
  std::string kier;     // direction: "UE " within the EU, "KR " at home
  std::string tax_number;  // REGON as users type it: with or without the
                           // country prefix, with separators, or empty
};

// The base catalogue: a few products and contractors of every kind.
const std::vector<Product>& products();
const std::vector<Contractor>& contractors();

// The base catalogue grown to `count` entries (at least the base ones):
// each further entry repeats a base entry's data under a numbered index
// ("T0000015") or contractor code (kind letter and 7 digits), so a large
// database has realistic master data without new commodity codes.
std::vector<Product> products(long count);
std::vector<Contractor> contractors(long count);

// A small deterministic generator, so the same settings give the same data.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }

 private:
  std::uint32_t state_;
};

// Sets a field of the selected area's current record; a text is converted
// from UTF-8 to code page 852. A field the table lacks is passed over (the
// optional fields depend on the installation's switches).
void put(std::string_view field, const Value& value);
void put_text(std::string_view field, std::string_view utf8);

// Fills the month's document lines and headers (areas already open
// exclusively: dow selected by number 5, dowod 6) and the settlements
// (area 7) with `lines` lines in `hh`'s month.
bool fill_documents(long lines, int year, int month, const std::vector<Product>& products,
                    const std::vector<Contractor>& contractors, std::string& error);

}  // namespace intra::demo
