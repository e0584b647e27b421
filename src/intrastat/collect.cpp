/*
 * Decides which document lines enter a declaration and sums the accepted ones into one item per
 * key. line_wanted, kind_accepted and partner_accepted filter lines, and declare_countries fills a
 * line's partner country, origin and partner id by the header's rules. That must happen before
 * ItemCollector sees the line, because the item key is built from those fields. ItemCollector maps
 * each key to a number through a FixedKeyIndex and keeps a First and a Running record at that
 * number in parallel vectors; items() or take_items() build the Items from them in creation order.
 */
#include "intrastat/collect.h"

#include <algorithm>
#include <string_view>

#include "intrastat/rules_2022.h"
#include "intrastat/whole_units.h"

namespace intra {
namespace {

// Empty text counts as blank too.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Removes only trailing blanks; leading ones stay.
std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Pads with blanks or cuts to the width, e.g. fit("DEU", 2) is "DE" and fit("", 3) is three
// blanks.
std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

bool kind_accepted(const std::string& kind, const std::string& filter) {
  if (filter.empty()) return true;
  // The surrounding commas force a whole-entry match: with filter "FV,WZ", kind "WZ " gives ",WZ,"
  // and is found, while kind "W" gives ",W," and is not.
  return ("," + filter + ",").find("," + trim_right(kind) + ",") != std::string::npos;
}

bool line_wanted(const DocumentLine& line, const DeclarationHeader& header) {
  // INDEKS holding "RABAT" anywhere, not just at the start, excludes the line.
  if (line.indeks.find("RABAT") != std::string::npos) return false;
  if (line.quantity_thousandths == 0 && line.value_hundredths == 0) return false;
  // The side is trimmed first, so "S " matches for dispatches.
  if (trim_right(line.side) != (header.dispatches() ? "S" : "Z")) return false;
  if (!kind_accepted(line.document_kind, header.kinds_filter)) return false;
  // The contractor kind must be exactly one character from O, D, P or F; an empty or longer kind
  // is rejected.
  return line.contractor_kind.size() == 1 && std::string_view("ODPF").find(line.contractor_kind[0]) != std::string_view::npos;
}

bool partner_accepted(const DocumentLine& line, bool register_has_direction, const DeclarationHeader& header) {
  // Both sides are padded to 3 characters, so a filter "DE" matches a direction "DE ".
  const std::string wanted = fit(header.direction, 3);
  if (blank(wanted)) return true;
  // When the register has no direction column, a non-blank filter rejects every line.
  return register_has_direction && fit(line.contractor_direction, 3) == wanted;
}

std::string declared_origin(const DocumentLine& line, bool dispatches) {
  // Dispatches declare no origin: two blanks.
  if (dispatches) return "  ";
  return line.product.origin.empty() ? fit(line.partner_country, 2) : fit(line.product.origin, 2);
}

namespace {

// Appends `text` cut or padded with blanks to `width`.
void append_fitted(std::string& out, const std::string& text, std::size_t width) {
  // Exactly `width` characters are always appended, e.g. width 2 turns "ABC" into "AB" and "A"
  // into "A ".
  const std::size_t at = out.size();
  out.append(text, 0, std::min(width, text.size()));
  out.resize(at + width, ' ');
}

// The item key of a line (Item::key() of its item) built into `out`, a
// buffer the collector keeps from line to line.
void build_item_key(std::string& out, const DocumentLine& line, bool dispatches, DeclarationRules rules) {
  // The field order and widths must match Item::key() and the width given to keys_ in the
  // constructor; otherwise lookups and the key slicing in made() break.
  out.clear();
  append_fitted(out, line.mag, 1);
  append_fitted(out, line.indeks, 8);
  if (rules == DeclarationRules::From2022) {
    append_fitted(out, line.partner_country, 2);
    append_fitted(out, line.origin, 2);
    append_fitted(out, line.partner_id, rules::kPartnerIdWidth);
  } else {
    // Under the classic rules, dispatches key by the partner country and arrivals by the origin.
    append_fitted(out, dispatches ? line.partner_country : line.origin, 2);
  }
}

}  // namespace

std::string item_key(const DocumentLine& line, bool dispatches, DeclarationRules rules) {
  std::string key;
  build_item_key(key, line, dispatches, rules);
  return key;
}

DeclaredPartner declared_partner(const DocumentLine& line, const DeclarationHeader& header) {
  const std::string& prefix = line.partner_country;  // NIP_KRAJ as the register holds it
  return {fit(rules::partner_country(prefix), 2),
          fit(header.dispatches() ? rules::partner_vat_id(line.contractor_found, line.contractor_tax_number, prefix)
                                  : std::string(),
              rules::kPartnerIdWidth)};
}

void declare_countries(DocumentLine& line, const DeclarationHeader& header, const DeclaredPartner& partner) {
  // The classic rules set only the origin; the partner country and id stay as the line holds them.
  if (header.rules != DeclarationRules::From2022) {
    line.origin = declared_origin(line, header.dispatches());
    return;
  }
  line.partner_country = partner.country;
  // The origin is worked out after the partner country is replaced, so it sees the ISO code.
  line.origin = fit(rules::origin_country(line.product.producer, line.partner_country, header.dispatches()), 2);
  line.partner_id = partner.id;
}

void declare_countries(DocumentLine& line, const DeclarationHeader& header) {
  if (header.rules != DeclarationRules::From2022) {
    declare_countries(line, header, DeclaredPartner{});
    return;
  }
  declare_countries(line, header, declared_partner(line, header));
}

ItemCollector::ItemCollector(bool dispatches, RememberedCode remembered, DeclarationRules rules)
    : dispatches_(dispatches), remembered_(std::move(remembered)), rules_(rules),
      keys_(rules == DeclarationRules::From2022 ? 1 + 8 + 2 + 2 + rules::kPartnerIdWidth : 1 + 8 + 2, 1 << 12) {}

namespace {

template <std::size_t N>
void set_chars(char (&out)[N], const std::string& text) {
  // Copies up to N characters and pads with blanks; longer text is cut.
  for (std::size_t i = 0; i < N; ++i) out[i] = i < text.size() ? text[i] : ' ';
}

template <std::size_t N>
bool same_chars(const char (&chars)[N], const std::string& text) {
  for (std::size_t i = 0; i < N; ++i) {
    // Text shorter than N compares as if padded with blanks.
    if (chars[i] != (i < text.size() ? text[i] : ' ')) return false;
  }
  return true;
}

template <std::size_t N>
bool blank_chars(const char (&chars)[N]) {
  for (const char c : chars) {
    if (c != ' ') return false;
  }
  return true;
}

}  // namespace

std::size_t ItemCollector::item_of_key(std::string_view key, std::uint32_t hash, const DocumentLine& line) {
  bool added = false;
  // `added` reports whether the key is new; an existing item's number is returned untouched.
  const std::size_t number = keys_.insert(key, hash, added);
  if (!added) return number;
  // A new item: what its first line gives it.
  First& first = firsts_.emplace_back();
  set_chars(first.name, line.name);
  set_chars(first.partner_id, line.partner_id);
  first.package_size = line.product.package_size;
  first.weight = line.product.weight;
  first.weight_flag = line.product.weight_flag.empty() ? " " : line.product.weight_flag;
  Running running;
  // The commodity code starts blank and is filled by the add loop, from the product or from the
  // memory.
  set_chars(running.commodity_code, std::string());
  set_chars(running.partner_country, line.partner_country);
  set_chars(running.origin, line.origin);
  running_.push_back(running);
  return number;
}

void ItemCollector::add(const DocumentLine& line) {
  const DocumentLine* one = &line;
  // A single line goes through the batched path, so both overloads give the same result.
  add(std::span<const DocumentLine* const>(&one, 1));
}

void ItemCollector::add(std::span<const DocumentLine* const> lines) {
  // The lines' keys and hashes first, asking the processor for their slots;
  // then, the slots at hand, for the keys and running records they point
  // to; then the lines are added in their order, mostly from the cache.
  const std::size_t width = keys_.width();
  keys_of_lines_.clear();
  hashes_.clear();
  for (const DocumentLine* line : lines) {
    build_item_key(key_, *line, dispatches_, rules_);
    // Each key is exactly `width` characters, so key i starts at i * width.
    keys_of_lines_ += key_;
    hashes_.push_back(FixedKeyIndex::hash_of(key_));
    keys_.prefetch_slot(hashes_.back());
  }
  for (const std::uint32_t hash : hashes_) {
    // The number is only a guess from the hash, used for prefetching; item_of_key below still
    // decides the item.
    const std::size_t number = keys_.likely_number(hash);
    if (number != FixedKeyIndex::npos) __builtin_prefetch(&running_[number]);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DocumentLine& line = *lines[i];
    const std::size_t number = item_of_key(std::string_view(keys_of_lines_).substr(i * width, width), hashes_[i], line);
    Running& item = running_[number];
    // The product's code when it has one, else the item keeps what it has.
    if (!blank(line.product.commodity_code)) set_chars(item.commodity_code, line.product.commodity_code);
    // Dividing by 1000 turns the quantity's thousandths into whole units, and the same amount is
    // added both as mass and as quantity.
    item.mass = add_rounded(item.mass, line.quantity_thousandths, 1000);
    item.quantity = add_rounded(item.quantity, line.quantity_thousandths, 1000);
    // Hundredths times millionths gives units of 10^-8, hence the divisor; e.g. 12345 × 4500000 =
    // 55552500000, about 555.5 units. The product is widened first so it cannot overflow.
    item.value =
        add_rounded(item.value, static_cast<WideUnits>(line.value_hundredths) * line.rate_millionths, 100'000'000);
    // The last line decides the countries.
    if (!same_chars(item.partner_country, line.partner_country)) set_chars(item.partner_country, line.partner_country);
    if (!same_chars(item.origin, line.origin)) set_chars(item.origin, line.origin);
    // Without a code of its own the item takes the one the memory keeps for
    // its product; the memory's answer for a product never changes in a run.
    if (blank_chars(item.commodity_code) && remembered_ && !item.memory_asked) {
      item.memory_asked = true;
      // The first 9 characters of the key are MAG and INDEKS.
      const std::string code = remembered_(std::string(keys_.key(number).substr(0, 9)));
      if (!code.empty()) set_chars(item.commodity_code, code);
    }
    ++item.lines;
  }
}

Item ItemCollector::made(std::size_t number) const {
  const First& first = firsts_[number];
  const Running& running = running_[number];
  const std::string_view key = keys_.key(number);
  Item item;
  // MAG is key character 0 and INDEKS characters 1 to 8, as build_item_key lays them out.
  item.mag = key.substr(0, 1);
  item.indeks = key.substr(1, 8);
  item.name.assign(first.name, sizeof first.name);
  item.commodity_code.assign(running.commodity_code, sizeof running.commodity_code);
  item.mass = running.mass;
  item.quantity = running.quantity;
  item.value = running.value;
  item.partner_country.assign(running.partner_country, sizeof running.partner_country);
  item.origin_country.assign(running.origin, sizeof running.origin);
  // Every item gets the fixed transaction nature "11".
  item.transaction_nature = "11";
  item.package_size = first.package_size;
  item.weight = first.weight;
  item.weight_flag = first.weight_flag;
  item.partner_id.assign(first.partner_id, sizeof first.partner_id);
  item.lines = running.lines;
  return item;
}

std::vector<Item> ItemCollector::items() const {
  std::vector<Item> out;
  out.reserve(firsts_.size());
  for (std::size_t n = 0; n < firsts_.size(); ++n) out.push_back(made(n));
  return out;
}

std::vector<Item> ItemCollector::take_items() {
  std::vector<Item> out = items();
  firsts_.clear();
  running_.clear();
  // The index is rebuilt empty at the same width, so the collector starts afresh with numbering
  // from an empty index.
  keys_ = FixedKeyIndex(keys_.width());
  return out;
}

}  // namespace intra
