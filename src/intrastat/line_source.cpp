#include "intrastat/line_source.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "intrastat/collect.h"
#include "storage/table.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kStockArea = 2;
constexpr int kContractorAreas[] = {3, 103, 104, 203};  // KTO O, D, P, F

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A number of a field with `decimals` decimals as a whole number of its
// smallest unit: exact, since the field holds at most that many.
std::int64_t scaled(double number, double scale) {
  const double units = number * scale;
  if (std::fabs(units) >= 9e18) return units < 0 ? -9'000'000'000'000'000'000 : 9'000'000'000'000'000'000;
  return std::llround(units);
}

// Field positions of one table, 0 where the table lacks the field.
struct Fields {
  explicit Fields(WorkArea* table) : area(table != nullptr && table->used() ? table : nullptr) {}
  int pos(std::string_view name) const { return area != nullptr ? area->field_pos(name) : 0; }
  // A text field's bytes (what its value holds), read without a value in between.
  std::string text(int position) const {
    if (position <= 0) return {};
    std::string_view bytes;
    if (area->table().raw(position - 1, bytes)) return std::string(bytes);
    return area->get(position).text();  // the failure goes to the error handler
  }
  double number(int position) const { return position > 0 ? area->get(position).number() : 0.0; }
  WorkArea* area;
};

// Every record of the table in `fields`, in record order (deleted records
// hidden), read in blocks: the master data of the run, read once. The
// table's order is given back afterwards.
template <class Visit>
void scan(Fields& fields, Visit visit) {
  if (fields.area == nullptr) return;
  WorkArea& table = *fields.area;
  const int order = table.set_order(0);
  Table& file = table.table();
  const bool block_reads = file.block_reads();
  file.set_block_reads(true);
  for (table.go_top(); !table.eof(); table.skip()) visit();
  file.set_block_reads(block_reads);
  table.set_order(order);
}

struct Partner {
  bool found = false;
  std::string country = "  ";
  std::string direction = "   ";
  std::string tax_number;  // REGON
};

// A contractor register, its records remembered by code.
struct Contractors : Fields {
  explicit Contractors(int number)
      : Fields(&intra::area(number)), nip_kraj(pos("NIP_KRAJ")), regon(pos("REGON")), kier(pos("KIER")) {}

  // The register is searched by code on its index: the first record of a
  // code is the one found.
  void load() {
    if (!scanned) {
      scanned = true;
      const int odb = pos("ODB");
      if (area != nullptr) remembered.reserve(area->lastrec());
      scan(*this, [&] {
        auto [at, added] = remembered.try_emplace(text(odb));
        if (!added) return;
        at->second.found = true;
        const std::string prefix = text(nip_kraj);
        if (!blank(prefix)) at->second.country = fit(prefix, 2);
        at->second.direction = fit(text(kier), 3);
        at->second.tax_number = text(regon);
      });
    }
  }

  const Partner& find(const std::string& code) {
    if (last != nullptr && code == last_code) return *last;
    load();
    const auto at = remembered.find(code);
    last_code = code;
    last = at != remembered.end() ? &at->second : &nobody;
    return *last;
  }

  int nip_kraj, regon, kier;
  bool scanned = false;
  Partner nobody;
  std::string last_code;
  const Partner* last = nullptr;
  std::unordered_map<std::string, Partner> remembered;
};

struct Stock : Fields {
  Stock() : Fields(&intra::area(kStockArea)), atest(pos("ATEST")), producent(pos("PRODUCENT")) {
    const int op = pos("OP"), waga = pos("WAGA"), flag = pos("WAGA_OPA");
    if (op > 0 && waga > 0 && flag > 0) weights = {op, waga, flag};
  }

  // The stock is searched by store and product ("mag+indeks").
  void load() {
    if (!scanned) {
      scanned = true;
      const int mag = pos("MAG"), indeks = pos("INDEKS");
      if (area != nullptr) remembered.reserve(area->lastrec());
      scan(*this, [&] { remember(text(mag) + text(indeks)); });
    }
  }

  const ProductData& find(const std::string& key) {
    load();
    const auto at = remembered.find(key);
    return at != remembered.end() ? at->second : unknown;
  }

  void remember(const std::string& key) {
    auto [at, added] = remembered.try_emplace(key);
    if (added) {
      ProductData& product = at->second;
      product.found = true;
      product.commodity_code = text(atest);
      product.producer = text(producent);
      if (!blank(product.producer)) product.origin = product.producer.substr(0, 2);
      if (weights.op > 0) {
        product.package_size = number(weights.op);
        product.weight = number(weights.waga);
        product.weight_flag = text(weights.flag);
        if (product.weight_flag.empty()) product.weight_flag = " ";
      }
    }
  }

  bool scanned = false;
  ProductData unknown;
  int atest, producent;
  struct { int op = 0, waga = 0, flag = 0; } weights;
  std::unordered_map<std::string, ProductData> remembered;
};

struct Document {
  bool found = false;
  std::string side;
  std::string currency;
  bool converted = false;
  std::int64_t rate_millionths = 1'000'000;
};

struct Headers : Fields {
  explicit Headers(WorkArea& table) : Fields(&table), s_z(pos("S_Z")), waluta(pos("WALUTA")), kurs(pos("KURS")) {}

  // A sale in a foreign currency is converted at the header's rate;
  // purchases, the national currency and a missing header or rate are not.
  // The headers are searched by kind and number on their first index
  // ("rd+nrd+STR(RECNO(),6)"): of equal documents the first record.
  void load() {
    if (!scanned) {
      scanned = true;
      const int rd = pos("RD"), nrd = pos("NRD");
      if (area != nullptr) remembered.reserve(area->lastrec());
      scan(*this, [&] { remember(text(rd) + text(nrd)); });
    }
  }

  const Document& find(const std::string& key) {
    load();
    // The lines of a document come one after another: one search for them all.
    if (last != nullptr && key == last_key) return *last;
    const auto at = remembered.find(key);
    last_key = key;
    last = at != remembered.end() ? &at->second : &missing;
    return *last;
  }

  void remember(const std::string& key) {
    auto [at, added] = remembered.try_emplace(key);
    if (added) {
      Document& document = at->second;
      document.found = true;
      document.side = text(s_z);
      if (waluta > 0 && kurs > 0) {
        document.currency = text(waluta);
        const double rate = number(kurs);
        if (trim_right(document.side) == "S" && !blank(document.currency) && rate != 0 &&
            document.currency.rfind("PL", 0) != 0) {
          document.converted = true;
          document.rate_millionths = scaled(rate, 1e6);
        }
      }
    }
  }

  bool scanned = false;
  Document missing;
  std::string last_key;
  const Document* last = nullptr;
  int s_z, waluta, kurs;
  std::unordered_map<std::string, Document> remembered;
};

// A numeric field's text as a whole number of its smallest unit
// (`decimals` digits after the point), read exactly as the field's digits
// say; what a field's number reads stops at any other character, so
// asterisks and blanks read as 0.
std::int64_t scaled_text(std::string_view text, int decimals) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::int64_t units = 0;
  int fraction = -1;  // digits after the point so far; -1 before the point
  constexpr std::int64_t kLimit = 900'000'000'000'000'000;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9' || fraction >= decimals) break;
    if (units < kLimit) units = units * 10 + (c - '0');
    if (fraction >= 0) ++fraction;
  }
  for (int i = fraction < 0 ? 0 : fraction; i < decimals; ++i) units = units < kLimit ? units * 10 : units;
  return negative ? -units : units;
}

// The document lines, read through the field bytes of the current record.
struct Lines : Fields {
  explicit Lines(WorkArea& table)
      : Fields(&table), s_z(pos("S_Z")), rd(pos("RD")), nrd(pos("NRD")), data(pos("DATA")), kto(pos("KTO")),
        odb(pos("ODB")), mag(pos("MAG")), indeks(pos("INDEKS")), nazwa(pos("NAZWA")), ilosc(pos("ILOSC")),
        wartosc(pos("WARTOSC")), ilosc_decimals(decimals(ilosc, 3)), wartosc_decimals(decimals(wartosc, 2)) {}

  // The field's decimals, at most `most` (the figure keeps no more).
  int decimals(int position, int most) const {
    if (position <= 0) return 0;
    return std::min(most, area->table().fields()[static_cast<std::size_t>(position - 1)].decimals);
  }

  // The field's bytes; blank when the table lacks it. A record that cannot
  // be read goes to the error handler through the ordinary read.
  std::string_view bytes(int position) const {
    if (position <= 0) return {};
    std::string_view out;
    if (!area->table().raw(position - 1, out)) {
      area->get(position);
      return {};
    }
    return out;
  }

  // The fields the filters look at.
  void read_wanted(DocumentLine& line) const {
    line.record = area->recno();
    line.side = bytes(s_z);
    line.document_kind = bytes(rd);
    line.contractor_kind = bytes(kto);
    line.mag = bytes(mag);
    line.mag.resize(1, ' ');
    line.indeks = bytes(indeks);
    line.indeks.resize(8, ' ');
    line.quantity_thousandths = scaled_text(bytes(ilosc), ilosc_decimals) * power(3 - ilosc_decimals);
    line.value_hundredths = scaled_text(bytes(wartosc), wartosc_decimals) * power(2 - wartosc_decimals);
  }
  // The rest of an accepted line.
  void read_rest(DocumentLine& line) const {
    line.document_number = bytes(nrd);
    line.date = bytes(data);
    line.contractor_code = bytes(odb);
    line.name = bytes(nazwa);
  }
  static std::int64_t power(int digits) {
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
  }

  int s_z, rd, nrd, data, kto, odb, mag, indeks, nazwa, ilosc, wartosc;
  int ilosc_decimals, wartosc_decimals;
};

class Reader {
 public:
  Reader(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header)
      : lines_(lines), headers_(headers), header_(header),
        contractors_{Contractors(kContractorAreas[0]), Contractors(kContractorAreas[1]),
                     Contractors(kContractorAreas[2]), Contractors(kContractorAreas[3])} {}

  void run(const LineSink& sink) {
    if (lines_.area == nullptr) return;
    // The master data first: read while no index read lock is kept, so
    // no other station's writer waits for these reads.
    for (Contractors& register_ : contractors_) register_.load();
    headers_.load();
    stock_.load();
    // The lines are read in blocks (the walk only reads): see Table::set_block_reads.
    Table& table = lines_.area->table();
    const bool block_reads = table.block_reads();
    table.set_block_reads(true);
    DocumentLine line;
    for (lines_.area->go_top(); !lines_.area->eof(); lines_.area->skip()) {
      lines_.read_wanted(line);
      if (!line_wanted(line, header_)) continue;
      lines_.read_rest(line);
      if (complete(line)) sink(line);
    }
    table.set_block_reads(block_reads);
  }

 private:
  // The contractor, the header and the product of a wanted line; false
  // when the direction filter rejects the contractor.
  bool complete(DocumentLine& line) {
    Contractors& register_ = contractors_[std::string_view("ODPF").find(line.contractor_kind[0])];
    const Partner& partner = register_.find(line.contractor_code);
    line.contractor_found = partner.found;
    line.partner_country = partner.country;
    line.contractor_direction = partner.direction;
    line.contractor_tax_number = partner.tax_number;
    if (!partner_accepted(line, register_.kier > 0, header_)) return false;

    const Document& document = headers_.find(line.document_kind + line.document_number);
    line.header_found = document.found;
    line.currency = document.currency;
    line.converted = document.converted;
    line.rate_millionths = document.rate_millionths;

    line.product = stock_.find(line.mag + line.indeks);
    declare_countries(line, header_);
    return true;
  }

  Lines lines_;
  Headers headers_;
  const DeclarationHeader& header_;
  Contractors contractors_[4];
  Stock stock_;
};

}  // namespace

void read_document_lines(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header, const LineSink& sink) {
  Reader(lines, headers, header).run(sink);
}

}  // namespace intra
