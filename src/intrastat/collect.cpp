#include "intrastat/collect.h"

#include <algorithm>
#include <string_view>

#include "intrastat/rules_2022.h"
#include "intrastat/whole_units.h"

namespace intra {
namespace {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

bool kind_accepted(const std::string& kind, const std::string& filter) {
  if (filter.empty()) return true;
  return ("," + filter + ",").find("," + trim_right(kind) + ",") != std::string::npos;
}

bool line_wanted(const DocumentLine& line, const DeclarationHeader& header) {
  if (line.indeks.find("RABAT") != std::string::npos) return false;
  if (line.quantity_thousandths == 0 && line.value_hundredths == 0) return false;
  if (trim_right(line.side) != (header.dispatches() ? "S" : "Z")) return false;
  if (!kind_accepted(line.document_kind, header.kinds_filter)) return false;
  return line.contractor_kind.size() == 1 && std::string_view("ODPF").find(line.contractor_kind[0]) != std::string_view::npos;
}

bool partner_accepted(const DocumentLine& line, bool register_has_direction, const DeclarationHeader& header) {
  const std::string wanted = fit(header.direction, 3);
  if (blank(wanted)) return true;
  return register_has_direction && fit(line.contractor_direction, 3) == wanted;
}

std::string declared_origin(const DocumentLine& line, bool dispatches) {
  if (dispatches) return "  ";
  return line.product.origin.empty() ? fit(line.partner_country, 2) : fit(line.product.origin, 2);
}

namespace {

// Appends `text` cut or padded with blanks to `width`.
void append_fitted(std::string& out, const std::string& text, std::size_t width) {
  const std::size_t at = out.size();
  out.append(text, 0, std::min(width, text.size()));
  out.resize(at + width, ' ');
}

// The item key of a line (Item::key() of its item) built into `out`, a
// buffer the collector keeps from line to line.
void build_item_key(std::string& out, const DocumentLine& line, bool dispatches, DeclarationRules rules) {
  out.clear();
  append_fitted(out, line.mag, 1);
  append_fitted(out, line.indeks, 8);
  if (rules == DeclarationRules::From2022) {
    append_fitted(out, line.partner_country, 2);
    append_fitted(out, line.origin, 2);
    append_fitted(out, line.partner_id, rules::kPartnerIdWidth);
  } else {
    append_fitted(out, dispatches ? line.partner_country : line.origin, 2);
  }
}

}  // namespace

std::string item_key(const DocumentLine& line, bool dispatches, DeclarationRules rules) {
  std::string key;
  build_item_key(key, line, dispatches, rules);
  return key;
}

void declare_countries(DocumentLine& line, const DeclarationHeader& header) {
  if (header.rules != DeclarationRules::From2022) {
    line.origin = declared_origin(line, header.dispatches());
    return;
  }
  const std::string prefix = line.partner_country;  // NIP_KRAJ as the register holds it
  line.partner_country = fit(rules::partner_country(prefix), 2);
  line.origin = fit(rules::origin_country(line.product.producer, line.partner_country, header.dispatches()), 2);
  line.partner_id = fit(header.dispatches()
                            ? rules::partner_vat_id(line.contractor_found, line.contractor_tax_number, prefix)
                            : std::string(),
                        rules::kPartnerIdWidth);
}

ItemCollector::ItemCollector(bool dispatches, RememberedCode remembered, DeclarationRules rules)
    : dispatches_(dispatches), remembered_(std::move(remembered)), rules_(rules) {
  by_key_.reserve(1 << 16);
}

void ItemCollector::add(const DocumentLine& line) {
  build_item_key(key_, line, dispatches_, rules_);

  auto found = by_key_.find(key_);
  if (found == by_key_.end()) {
    Item item;
    item.mag = key_.substr(0, 1);
    item.indeks = key_.substr(1, 8);
    item.name = fit(line.name, 30);
    item.commodity_code = fit("", 8);
    item.package_size = line.product.package_size;
    item.weight = line.product.weight;
    item.weight_flag = line.product.weight_flag.empty() ? " " : line.product.weight_flag;
    item.partner_id = fit(line.partner_id, rules::kPartnerIdWidth);
    items_.push_back(std::move(item));
    found = by_key_.emplace(key_, items_.size() - 1).first;
  }
  Item& item = items_[found->second];
  // The product's code when it has one, else the item keeps what it has.
  if (!blank(line.product.commodity_code)) item.commodity_code = fit(line.product.commodity_code, 8);
  item.mass = add_rounded(item.mass, line.quantity_thousandths, 1000);
  item.quantity = add_rounded(item.quantity, line.quantity_thousandths, 1000);
  item.value = add_rounded(item.value, static_cast<WideUnits>(line.value_hundredths) * line.rate_millionths, 100'000'000);
  if (item.partner_country != line.partner_country) item.partner_country = fit(line.partner_country, 2);
  if (item.origin_country != line.origin) item.origin_country = fit(line.origin, 2);
  if (blank(item.commodity_code) && remembered_) {
    const std::string code = remembered_(item.mag + item.indeks);
    if (!code.empty()) item.commodity_code = fit(code, 8);
  }
  item.transaction_nature = "11";
  ++item.lines;
}

}  // namespace intra
