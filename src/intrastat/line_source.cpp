#include "intrastat/line_source.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "intrastat/collect.h"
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
  std::string text(int position) const { return position > 0 ? area->get(position).text() : std::string(); }
  double number(int position) const { return position > 0 ? area->get(position).number() : 0.0; }
  WorkArea* area;
};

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

  const Partner& find(const std::string& code) {
    auto [at, added] = remembered.try_emplace(code);
    if (added && area != nullptr && area->seek(Value(code))) {
      at->second.found = true;
      const std::string prefix = text(nip_kraj);
      if (!blank(prefix)) at->second.country = fit(prefix, 2);
      at->second.direction = fit(text(kier), 3);
      at->second.tax_number = text(regon);
    }
    return at->second;
  }

  int nip_kraj, regon, kier;
  std::unordered_map<std::string, Partner> remembered;
};

struct Stock : Fields {
  Stock() : Fields(&intra::area(kStockArea)), atest(pos("ATEST")), producent(pos("PRODUCENT")) {
    const int op = pos("OP"), waga = pos("WAGA"), flag = pos("WAGA_OPA");
    if (op > 0 && waga > 0 && flag > 0) weights = {op, waga, flag};
  }

  const ProductData& find(const std::string& key) {
    auto [at, added] = remembered.try_emplace(key);
    if (added && area != nullptr && area->seek(Value(key))) {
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
    return at->second;
  }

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
  const Document& find(const std::string& key) {
    auto [at, added] = remembered.try_emplace(key);
    if (added && area != nullptr && area->seek(Value(key))) {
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
    return at->second;
  }

  int s_z, waluta, kurs;
  std::unordered_map<std::string, Document> remembered;
};

struct Lines : Fields {
  explicit Lines(WorkArea& table)
      : Fields(&table), s_z(pos("S_Z")), rd(pos("RD")), nrd(pos("NRD")), data(pos("DATA")), kto(pos("KTO")),
        odb(pos("ODB")), mag(pos("MAG")), indeks(pos("INDEKS")), nazwa(pos("NAZWA")), ilosc(pos("ILOSC")),
        wartosc(pos("WARTOSC")) {}

  // The line's own fields.
  void read(DocumentLine& line) const {
    line.record = area->recno();
    line.side = text(s_z);
    line.document_kind = text(rd);
    line.document_number = text(nrd);
    line.date = data > 0 ? area->get(data).date().dtos() : std::string();
    line.contractor_kind = text(kto);
    line.contractor_code = text(odb);
    line.mag = fit(text(mag), 1);
    line.indeks = fit(text(indeks), 8);
    line.name = text(nazwa);
    line.quantity_thousandths = scaled(number(ilosc), 1e3);
    line.value_hundredths = scaled(number(wartosc), 1e2);
  }

  int s_z, rd, nrd, data, kto, odb, mag, indeks, nazwa, ilosc, wartosc;
};

class Reader {
 public:
  Reader(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header)
      : lines_(lines), headers_(headers), header_(header),
        contractors_{Contractors(kContractorAreas[0]), Contractors(kContractorAreas[1]),
                     Contractors(kContractorAreas[2]), Contractors(kContractorAreas[3])} {}

  void run(const LineSink& sink) {
    if (lines_.area == nullptr) return;
    DocumentLine line;
    for (lines_.area->go_top(); !lines_.area->eof(); lines_.area->skip()) {
      line = DocumentLine{};
      lines_.read(line);
      if (!line_wanted(line, header_)) continue;
      if (complete(line)) sink(line);
    }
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
