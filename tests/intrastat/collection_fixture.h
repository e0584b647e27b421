#pragma once
// A working month YY\12 (26\12 unless a test names another year: 21\12
// for the classic rules) for the collection of goods lines: small stock,
// contractor, line and header tables with only the fields the collection
// reads, opened shared in their start-up areas with their indexes, the two
// reference code lists, and the working values of a dispatch declaration
// for station 1.
#include <string>
#include <vector>

#include "database/database_fixture.h"
#include "runtime/public_variables.h"
#include "storage/table_operations.h"

namespace intra::testing {

struct Line {
  std::string s_z, rd, nrd, kto, odb, mag, indeks;
  double ilosc, wartosc;
  std::string nazwa = "Towar";
};
struct Header {
  std::string rd, nrd, s_z, waluta;
  double kurs;
};
struct Product {
  std::string mag, indeks, atest, producent;
  double op = 0, waga = 0;
  std::string waga_opa = " ";
};
struct Contractor {
  std::string odb, nip_kraj, kier = "   ", regon = "";
};

struct CollectionFixture : DatabaseFixture {
  static constexpr int kScratchArea = 250;

  explicit CollectionFixture(const std::string& year = "26") : month_(year + "\\12") {
    for (const std::string& dir : {year, month_, std::string("rob"), std::string("intra"), std::string("25"),
                                   std::string("25\\11")})
      files.make_directory(dir);
    publics().clear();
    publics().set("HH", Value(month_));
    publics().set("STACJA", Value(1));
    publics().set("M_TYP", Value("W"));
    publics().set("M_MM", Value(12));
    publics().set("M_RR", Value(std::stoi(year)));
    publics().set("M_RD", Value(""));
    publics().set("M_KIER", Value("   "));
  }
  ~CollectionFixture() { DBCLOSEALL(); }

  // Creates a table, fills it through the engine and builds its indexes
  // (file, key); then opens it shared in `area_number` with them, when given.
  void table(const std::string& name, const std::vector<FieldSpec>& fields,
             const std::vector<std::vector<Value>>& rows,
             const std::vector<std::pair<std::string, std::string>>& indexes, int area_number) {
    DBSELECTAREA(kScratchArea);
    ASSERT_TRUE(DBCREATE(name, fields));
    ASSERT_TRUE(DBUSEAREA(name, "scratch", false));
    for (const auto& row : rows) {
      ASSERT_TRUE(DBAPPEND());
      for (std::size_t f = 0; f < row.size(); ++f) ASSERT_TRUE(FIELDPUT(static_cast<int>(f) + 1, row[f]));
    }
    for (const auto& [file, key] : indexes) ASSERT_TRUE(DBCREATEINDEX(file, key));
    DBCLOSEAREA();
    if (area_number == 0) return;
    DBSELECTAREA(area_number);
    ASSERT_TRUE(DBUSEAREA(name, alias_of(name), true));
    for (const auto& index : indexes) ASSERT_TRUE(ORDLISTADD(index.first));
  }
  static std::string alias_of(const std::string& name) { return name.substr(name.rfind('\\') + 1); }

  void stock(const std::vector<Product>& products) {
    std::vector<std::vector<Value>> rows;
    for (const auto& p : products) rows.push_back({p.mag, p.indeks, "Towar", p.atest, p.producent, p.op, p.waga, p.waga_opa});
    table(month_ + "\\as",
          {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"ATEST", 'C', 23, 0},
           {"PRODUCENT", 'C', 20, 0}, {"OP", 'N', 6, 2}, {"WAGA", 'N', 12, 3}, {"WAGA_OPA", 'C', 1, 0}},
          rows, {{month_ + "\\as", "mag+indeks"}}, 2);
  }
  // Contractors of kind O (area 3) and D (area 103); with_kier false gives
  // a register without the KIER field.
  void contractors(const std::string& name, int area_number, const std::vector<Contractor>& list,
                   bool with_kier = true) {
    std::vector<FieldSpec> fields{{"ODB", 'C', 8, 0}, {"NODB", 'C', 30, 0}, {"NIP_KRAJ", 'C', 2, 0},
                                  {"REGON", 'C', 20, 0}};
    if (with_kier) fields.push_back({"KIER", 'C', 3, 0});
    std::vector<std::vector<Value>> rows;
    for (const auto& c : list) {
      if (with_kier) {
        rows.push_back({c.odb, "Kontrahent", c.nip_kraj, c.regon, c.kier});
      } else {
        rows.push_back({c.odb, "Kontrahent", c.nip_kraj, c.regon});
      }
    }
    table(month_ + "\\" + name, fields, rows, {{month_ + "\\" + name, "odb"}}, area_number);
  }
  void documents(const std::vector<Line>& lines, const std::vector<Header>& headers,
                 std::string month = "", bool open = true) {
    if (month.empty()) month = month_;
    std::vector<std::vector<Value>> line_rows;
    for (const auto& l : lines) {
      line_rows.push_back({l.s_z, l.rd, l.nrd, l.kto, l.odb, l.mag, l.indeks, l.nazwa, l.ilosc, l.wartosc});
    }
    table(month + "\\dow",
          {{"S_Z", 'C', 1, 0}, {"RD", 'C', 3, 0}, {"NRD", 'C', 8, 0}, {"KTO", 'C', 1, 0}, {"ODB", 'C', 8, 0},
           {"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"ILOSC", 'N', 15, 3},
           {"WARTOSC", 'N', 18, 2}},
          line_rows, {}, open ? 5 : 0);
    std::vector<std::vector<Value>> header_rows;
    for (const auto& h : headers) header_rows.push_back({h.rd, h.nrd, h.s_z, h.waluta, h.kurs});
    table(month + "\\dowod",
          {{"RD", 'C', 3, 0}, {"NRD", 'C', 8, 0}, {"S_Z", 'C', 1, 0}, {"WALUTA", 'C', 3, 0}, {"KURS", 'N', 12, 6}},
          header_rows,
          {{month + "\\dowod1", "rd+nrd+STR(RECNO(),6)"}, {month + "\\dowod2", "s_z+rd+nrd"}}, open ? 6 : 0);
  }
  void reference_lists(const std::vector<std::string>& mass_free, const std::vector<std::string>& tariff) {
    std::vector<std::vector<Value>> rows;
    for (const auto& code : mass_free) rows.push_back({code});
    table("intra\\kody_cn", {{"KOD", 'C', 8, 0}}, rows, {}, 0);
    rows.clear();
    for (const auto& code : tariff) rows.push_back({code});
    table("intra\\isztar", {{"PCN", 'C', 8, 0}}, rows, {}, 0);
  }

  // The items of the work table in its order: one text per item,
  // "MAG INDEKS KODTOWARU MASA ILOSC WARTOSC W P RODZ".
  std::vector<std::string> items() {
    std::vector<std::string> out;
    WorkArea& euro = area(92);
    for (euro.go_top(); !euro.eof(); euro.skip()) {
      std::string text;
      for (const char* f : {"MAG", "INDEKS", "KODTOWARU", "MASA", "ILOSC", "WARTOSC", "KODKRAJU_W", "KODKRAJU_P",
                            "KODRODZ_TR"}) {
        const Value v = euro.get(f);
        if (!text.empty()) text += '|';
        text += v.is_number() ? std::to_string(static_cast<long long>(v.number())) : v.text();
      }
      out.push_back(text);
    }
    return out;
  }
  std::string message_row() const { return con.screen().row_text(17); }

  const std::string month_;  // the working month's directory, "26\\12"
};

}  // namespace intra::testing
