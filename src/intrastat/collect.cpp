#include "intrastat/collect.h"

#include <string_view>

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

ItemCollector::ItemCollector(bool dispatches, RememberedCode remembered)
    : dispatches_(dispatches), remembered_(std::move(remembered)) {
  by_key_.reserve(1 << 16);
}

void ItemCollector::add(const DocumentLine& line) {
  // The key MAG + INDEKS + country, built in a buffer kept from line to line.
  key_.assign(line.mag);
  key_.resize(1, ' ');
  key_.append(line.indeks);
  key_.resize(9, ' ');
  key_.append(dispatches_ ? line.partner_country : line.origin);
  key_.resize(11, ' ');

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
    items_.push_back(std::move(item));
    found = by_key_.emplace(key_, items_.size() - 1).first;
  }
  Item& item = items_[found->second];
  // The product's code when it has one, else the item keeps what it has.
  if (!blank(line.product.commodity_code)) item.commodity_code = fit(line.product.commodity_code, 8);
  item.mass = add_rounded(item.mass, line.quantity_thousandths, 1000);
  item.quantity = add_rounded(item.quantity, line.quantity_thousandths, 1000);
  item.value = add_rounded(item.value, static_cast<WideUnits>(line.value_hundredths) * line.rate_millionths, 100'000'000);
  // The last line decides the stored countries.
  if (item.partner_country != line.partner_country) item.partner_country = fit(line.partner_country, 2);
  if (item.origin_country != line.origin) item.origin_country = fit(line.origin, 2);
  if (blank(item.commodity_code) && remembered_) {
    const std::string code = remembered_(item.mag + item.indeks);
    if (!code.empty()) item.commodity_code = fit(code, 8);
  }
  ++item.lines;
}

}  // namespace intra
