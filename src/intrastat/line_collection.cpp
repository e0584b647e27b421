// The pass over the document lines that fills the declaration items.
#include "intrastat/line_collection.h"

#include <string_view>

#include "intrastat/collection_tables.h"
#include "intrastat/e_pole.h"
#include "intrastat/item_table.h"
#include "intrastat/rules_2022.h"
#include "runtime/newround.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Work area of the stock table, which the header describes as indexed on store and product; Stock
// reads it through this number.
constexpr int kStockArea = 2;

// Only trailing blanks are removed, so "FV  " becomes "FV" but tabs or leading blanks stay.
std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Empty text counts as blank as well as text made only of spaces.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The text cut or padded with blanks to the width of the item's field, so
// seeks on the work table's key compare like for like.
std::string fit(std::string text, std::size_t width) {
  // resize truncates or pads, so fit("DE1", 2) gives "DE" and fit("A", 3) gives "A  ".
  text.resize(width, ' ');
  return text;
}

// Field positions of one table, 0 where the table lacks the field.
struct Fields {
  // An area that is not in use counts as no table, so every later read gives 0 or empty text
  // instead of touching it.
  explicit Fields(WorkArea* table) : area(table != nullptr && table->used() ? table : nullptr) {}
  int pos(std::string_view name) const { return area != nullptr ? area->field_pos(name) : 0; }
  std::string text(int position) const { return position > 0 ? area->get(position).text() : std::string(); }
  double number(int position) const { return position > 0 ? area->get(position).number() : 0.0; }
  WorkArea* area;
};

// A contractor register: the partner's country prefix, tax number and
// direction code.
struct Contractors : Fields {
  // Positions are looked up once here; a register without KIER keeps kier at 0, which the
  // direction filter in take_line relies on.
  explicit Contractors(int number)
      : Fields(&intra::area(number)), nip_kraj(pos("NIP_KRAJ")), regon(pos("REGON")), kier(pos("KIER")) {}
  int nip_kraj, regon, kier;
};

struct Stock : Fields {
  Stock() : Fields(&intra::area(kStockArea)), atest(pos("ATEST")), producent(pos("PRODUCENT")) {
    const int op = pos("OP"), waga = pos("WAGA"), flag = pos("WAGA_OPA");
    // The weights are taken only when all three fields exist; otherwise weights.op stays 0 and
    // look_up_product leaves size, weight and flag empty.
    if (op > 0 && waga > 0 && flag > 0) weights = {op, waga, flag};
  }
  int atest, producent;
  struct { int op = 0, waga = 0, flag = 0; } weights;
};

struct Headers : Fields {
  explicit Headers(WorkArea& table) : Fields(&table), s_z(pos("S_Z")), waluta(pos("WALUTA")), kurs(pos("KURS")) {}
  int s_z, waluta, kurs;
};

struct Lines : Fields {
  explicit Lines(WorkArea& table)
      : Fields(&table),
        s_z(pos("S_Z")), rd(pos("RD")), nrd(pos("NRD")), kto(pos("KTO")), odb(pos("ODB")), mag(pos("MAG")),
        indeks(pos("INDEKS")), nazwa(pos("NAZWA")), ilosc(pos("ILOSC")), wartosc(pos("WARTOSC")) {}
  int s_z, rd, nrd, kto, odb, mag, indeks, nazwa, ilosc, wartosc;
};

// What the stock table says about the line's product.
struct Product {
  std::string code, origin, flag;
  std::string producer;  // PRODUCENT as the table holds it
  double package_size = 0, weight = 0;
};

class Collector {
 public:
  // The order of contractors_ must match "ODPF" in contractors_of. direction_ is padded to 3 so it
  // compares with the padded KIER value.
  Collector(WorkArea& lines, WorkArea& headers, const LineFilters& filters)
      : lines_(lines), headers_(headers), filters_(filters),
        direction_(fit(filters.direction, 3)), wanted_side_(filters.dispatches ? "S" : "Z"),
        contractors_{Contractors(3), Contractors(103), Contractors(104), Contractors(203)},
        items_(area(kWorkTableArea)), memory_(area(kItemMemoryArea)) {}

  void run() {
    if (lines_.area == nullptr) return;
    // Selected before the walk because E_POLE in add_to_item acts on the current area; it remains
    // selected when run returns.
    DBSELECTAREA(kWorkTableArea);  // E_POLE works on the current area
    for (lines_.area->go_top(); !lines_.area->eof(); lines_.area->skip()) take_line();
  }

 private:
  // "O" maps to area 3, "D" to 103, "P" to 104 and "F" to 203; any other text, including a padded
  // or empty kind, gives nullptr and the line is skipped.
  Contractors* contractors_of(const std::string& kind) {
    static constexpr std::string_view kKinds = "ODPF";
    if (kind.size() != 1) return nullptr;
    const std::size_t i = kKinds.find(kind[0]);
    return i == std::string_view::npos ? nullptr : &contractors_[i];
  }

  void take_line() {
    const std::string indeks = lines_.text(lines_.indeks);
    // Any index containing RABAT is dropped, wherever the word appears.
    if (indeks.find("RABAT") != std::string::npos) return;
    const double quantity = lines_.number(lines_.ilosc);
    const double line_value = lines_.number(lines_.wartosc);
    // A line is dropped only when both quantity and value are zero; either one alone keeps it.
    if (quantity == 0 && line_value == 0) return;
    if (trim_right(lines_.text(lines_.s_z)) != wanted_side_) return;
    const std::string kind = lines_.text(lines_.rd);
    if (!kind_accepted(kind, filters_.kinds)) return;
    Contractors* contractors = contractors_of(lines_.text(lines_.kto));
    if (contractors == nullptr) return;

    // The partner: country prefix of the tax number, and the direction.
    std::string partner = "  ";
    std::string direction = "   ";
    std::string prefix, tax_number;
    // The seek is by the line's ODB code on the register's index; a register not in use finds
    // nobody, leaving partner "  " and direction "   ".
    const bool found = contractors->area != nullptr && contractors->area->seek(Value(lines_.text(lines_.odb)));
    if (found) {
      prefix = contractors->text(contractors->nip_kraj);
      tax_number = contractors->text(contractors->regon);
      if (!blank(prefix)) partner = fit(prefix, 2);
      direction = fit(contractors->text(contractors->kier), 3);
    }
    // With a direction filter set, a contractor not found (direction "   ") and every line of a
    // register without KIER are rejected.
    if (!blank(direction_) && (contractors->kier == 0 || direction != direction_)) return;

    // The header key is the document kind followed by its number, e.g. "FV" plus NRD as stored.
    const double value = line_value * rate(kind + lines_.text(lines_.nrd));
    const std::string mag = fit(lines_.text(lines_.mag), 1);
    const std::string product_index = fit(indeks, 8);
    // The stock key is one store character plus eight index characters, e.g. "1" + "AB123   ".
    const Product product = look_up_product(mag + product_index);

    Countries countries;
    if (filters_.rules == DeclarationRules::From2022) {
      countries.partner = fit(rules::partner_country(partner), 2);
      countries.origin = fit(rules::origin_country(product.producer, countries.partner, filters_.dispatches), 2);
      if (filters_.dispatches) countries.partner_id = rules::partner_vat_id(found, tax_number, prefix);
    } else {
      countries.partner = partner;
      // Classic origin is the first two characters of PRODUCENT, or the partner's country when
      // PRODUCENT is blank or the product is unknown.
      countries.origin = product.origin.empty() ? partner : fit(product.origin, 2);
      if (filters_.dispatches) countries.origin = "  ";
    }
    // Classic rules leave partner_id empty, so it becomes all blanks at the id width.
    countries.partner_id = fit(countries.partner_id, rules::kPartnerIdWidth);
    add_to_item(mag, product_index, product, countries, quantity, value);
  }

  // The header's exchange rate for a sale in a foreign currency, else 1
  // (purchases, national currency, a missing header or rate).
  double rate(const std::string& document) {
    if (headers_.area == nullptr || !headers_.area->seek(Value(document))) return 1;
    // Purchases, and a headers table lacking WALUTA or KURS, are never converted.
    if (trim_right(headers_.text(headers_.s_z)) != "S" || headers_.waluta == 0 || headers_.kurs == 0) return 1;
    const std::string currency = headers_.text(headers_.waluta);
    const double kurs = headers_.number(headers_.kurs);
    // A blank currency, a zero rate or a currency starting with "PL" keeps the value unconverted.
    if (blank(currency) || kurs == 0 || currency.rfind("PL", 0) == 0) return 1;
    return kurs;
  }

  Product look_up_product(const std::string& key) {
    Product product;
    // An unknown product returns empty texts and zero weights.
    if (stock_.area == nullptr || !stock_.area->seek(Value(key))) return product;
    product.code = stock_.text(stock_.atest);
    product.producer = stock_.text(stock_.producent);
    if (!blank(product.producer)) product.origin = product.producer.substr(0, 2);
    if (stock_.weights.op > 0) {
      product.package_size = stock_.number(stock_.weights.op);
      product.weight = stock_.number(stock_.weights.waga);
      product.flag = stock_.text(stock_.weights.flag);
    }
    return product;
  }

  // The item's key values beyond its product, each at its field's width.
  struct Countries {
    std::string partner = "  ", origin = "  ", partner_id;
  };

  void add_to_item(const std::string& mag, const std::string& indeks, const Product& product,
                   const Countries& countries, double quantity, double value) {
    WorkArea& items = items_;
    const std::string& partner = countries.partner;
    const std::string& origin = countries.origin;
    // From 2022, the key joins store, index, partner, origin and partner id. Classic uses partner
    // for dispatches and origin for arrivals, e.g. "1AB123   DE".
    const std::string key = filters_.rules == DeclarationRules::From2022
                                ? mag + indeks + partner + origin + countries.partner_id
                                : mag + indeks + (filters_.dispatches ? partner : origin);
    // Only a new item gets name, weights and partner id; later lines of the same key leave them as
    // the first line set them.
    if (!items.seek(Value(key))) {
      items.append();
      items.put("MAG", Value(mag));
      items.put("INDEKS", Value(indeks));
      items.put("NAZWA", Value(lines_.text(lines_.nazwa)));
      items.put("OP", Value(product.package_size));
      items.put("WAGA", Value(product.weight));
      items.put("WAGA_OPA", Value(product.flag.empty() ? std::string(" ") : product.flag));
      items.put("ID_KONTR", Value(countries.partner_id));
    }
    // The product code is set again on every line, so the last line's value wins before the memory
    // fallback below.
    items.put("KODTOWARU", E_POLE("KodTowaru", Value(product.code)));
    // MASA sums the quantity just as ILOSC does; each running sum goes through NEWROUND with 0
    // after every line.
    items.put("MASA", Value(NEWROUND(items.get("MASA").number() + quantity, 0)));
    items.put("ILOSC", Value(NEWROUND(items.get("ILOSC").number() + quantity, 0)));
    items.put("WARTOSC", Value(NEWROUND(items.get("WARTOSC").number() + value, 0)));
    // The countries are overwritten by each line, so the last line of an item decides what is
    // stored.
    items.put("KODKRAJU_W", Value(partner));
    items.put("KODKRAJU_P", Value(origin));
    // When the code is still blank, the product code memory is searched by store and index,
    // provided that area is in use.
    if (blank(items.get("KODTOWARU").text()) && memory_.used() && memory_.seek(Value(mag + indeks))) {
      items.put("KODTOWARU", memory_.get("KODTOWARU"));
    }
    items.put("KODRODZ_TR", Value("11"));
  }

  Lines lines_;
  Headers headers_;
  const LineFilters& filters_;
  const std::string direction_;
  const std::string wanted_side_;
  Contractors contractors_[4];
  Stock stock_;
  WorkArea& items_;
  WorkArea& memory_;
};

}  // namespace

bool kind_accepted(const std::string& kind, const std::string& filter) {
  if (filter.empty()) return true;
  // For filter "FV,WZ" the search is in ",FV,WZ,", so kind "WZ " matches via ",WZ," while "W" does
  // not.
  return ("," + filter + ",").find("," + trim_right(kind) + ",") != std::string::npos;
}

void collect_lines(WorkArea& lines, WorkArea& headers, const LineFilters& filters) {
  // A fresh Collector per call looks up every field position again.
  Collector(lines, headers, filters).run();
}

}  // namespace intra
