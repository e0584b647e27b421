// The demo database: company record, month tables with their catalogue
// indexes, reference code lists and directories.
#include "intrastat/demo_database.h"

#include <functional>
#include <vector>

#include "database/index_catalogue.h"
#include "database/structure_conditions.h"
#include "database/structures.h"
#include "intrastat/demo_parts.h"
#include "intrastat/item_table.h"
#include "runtime/clock.h"
#include "runtime/cp852.h"
#include "screen/text_helpers.h"
#include "session/company_table.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

using demo::put;
using demo::put_text;

// The company name carries "&" (the XML file must escape it) and Polish
// letters (it must convert them).
constexpr char kCompanyName[] = "Hurtownia Mak & Syn Łódź";

// Creates a table in its catalogue area and leaves it open exclusively.
bool create_open(int area_number, const std::string& file, const std::string& alias,
                 const std::vector<FieldSpec>& fields, std::string& error) {
  // Selecting and closing the area first releases whatever it held, so DBCREATE can replace a
  // table left from an earlier run. The false passed to DBUSEAREA opens the table unshared.
  DBSELECTAREA(area_number);
  DBCLOSEAREA();
  if (!DBCREATE(file, fields) || !DBUSEAREA(file, alias, false)) {
    error = "cannot create " + file + ".dbf";
    return false;
  }
  return true;
}

// The company record goes into work area 1. BMR holds STR2 of the month, a dot and STR2 of the
// year's last two digits. ST is station_map_width() zeros, which makes the free station map.
bool make_company(const DemoSettings& s, std::string& error) {
  DBSELECTAREA(1);
  DBCLOSEAREA();
  TWORZ_FIRMA();
  if (!DBUSEAREA("firma", "firma", false) || !DBAPPEND()) {
    error = "cannot create firma.dbf";
    return false;
  }
  put("ODB", Value("FIRMA   "));
  put_text("NODB", kCompanyName);
  put_text("NODB1", "Spółka jawna");
  put_text("UODB", "ul. Źródlana 12");
  put("KODB", Value("90-001"));
  put_text("MODB", "Łódź");
  put("NIP_KRAJ", Value("PL"));
  put("REGON", Value("7251234567"));
  put("TEL", Value("42 630 12 34"));
  put("E_MAIL", Value("biuro@mak-syn.example"));
  put("BMR", Value(STR2(s.month) + "." + STR2(s.year % 100)));
  put("FK", Value("C:\\FF"));
  put("ST", Value(std::string(static_cast<std::size_t>(station_map_width()), '0')));
  return true;
}

// One stock record per product, all in warehouse "1", with 1000 on hand, both prices equal to the
// catalogue price and VAT rate "23". WAGA_OPA receives the one-character flag, so a blank flag is
// written as " ".
bool fill_stock(const std::string& hh, const StructureConditions& c, const std::vector<demo::Product>& products,
                std::string& error) {
  if (!create_open(2, hh + "\\as", "as", as_structure(c), error)) return false;
  for (const demo::Product& p : products) {
    DBAPPEND();
    put("MAG", Value("1"));
    put("INDEKS", Value(p.indeks));
    put_text("NAZWA", p.name);
    put("JM", Value("szt"));
    put("CENA", Value(p.price));
    put("CENA_01", Value(p.price));
    put("PODATEK0", Value("23"));
    put("ILOSC", Value(1000));
    put("ATEST", Value(p.code));
    put_text("PRODUCENT", p.origin);
    put("OP", Value(p.package));
    put("WAGA", Value(p.weight));
    put("WAGA_OPA", Value(std::string(1, p.per_package)));
  }
  return true;
}

// One contractor register: its work area, the alias that also names its file in the month
// directory, the kind letter that selects its contractors, and the builder of its structure.
struct Register {
  int area_number;
  const char* alias;
  const char* kind;
  std::function<std::vector<FieldSpec>(const StructureConditions&)> fields;
};

bool fill_contractors(const std::string& hh, const StructureConditions& c,
                      const std::vector<demo::Contractor>& contractors, std::string& error) {
  const Register registers[] = {{3, "zo", "O", zo_structure}, {103, "zd", "D", zd_structure},
                                {104, "zp", "P", zp_structure}, {203, "zf", "F", zf_structure}};
  // Each contractor goes only into the register whose kind string equals its own. After these
  // four, the empty zn register is created in area 204 in the working directory, not in hh.
  for (const Register& r : registers) {
    if (!create_open(r.area_number, hh + "\\" + r.alias, r.alias, r.fields(c), error)) return false;
    for (const demo::Contractor& k : contractors) {
      if (k.kind != r.kind) continue;
      DBAPPEND();
      put("ODB", Value(k.odb));
      put_text("NODB", k.name);
      put_text("MODB", k.town);
      put("NIP_KRAJ", Value(k.country));
      put("REGON", Value(k.tax_number));
      put("KIER", Value(k.kier));
    }
  }
  // The register of the working directory, empty.
  return create_open(204, "zn", "zn", zn_structure(c), error);
}

bool fill_kinds_and_accounts(const std::string& hh, const StructureConditions& c, std::string& error) {
  struct KindRow {
    const char *rd, *s_z, *opis;
  };
  // The RD codes are three characters, padded with a blank, and their S_Z matches the kinds the
  // document generator draws.
  if (!create_open(9, hh + "\\slow", "slow", slow_structure(c), error)) return false;
  for (const KindRow& k : {KindRow{"FV ", "S", "Faktura VAT sprzedaży"}, KindRow{"WZ ", "S", "Wydanie zewnętrzne"},
                           KindRow{"KFS", "S", "Korekta faktury sprzedaży"}, KindRow{"PZ ", "Z", "Przyjęcie zewnętrzne"},
                           KindRow{"FZ ", "Z", "Faktura zakupu"}, KindRow{"KZ ", "Z", "Korekta faktury zakupu"}}) {
    DBAPPEND();
    put("RD", Value(k.rd));
    put("S_Z", Value(k.s_z));
    put_text("OPIS", k.opis);
  }
  if (!create_open(10, hh + "\\pk", "pk", pk_structure(c), error)) return false;
  for (const char* account : {"200", "202", "700", "730"}) {
    DBAPPEND();
    put("NRKON", Value(account));
    put_text("NAZWA", std::string("Konto ") + account);
  }
  return true;
}

// Each area is selected by number before its indexes are built, so every table must still be open.
// That is why this runs after fill_documents and before the DBCLOSEALL. The list includes the
// empty zn register.
bool build_indexes(const std::string& hh, const StructureConditions& c, std::string& error) {
  const std::pair<int, const char*> tables[] = {{2, "as"},   {3, "zo"},     {103, "zd"}, {104, "zp"},
                                                {203, "zf"}, {204, "zn"},   {5, "dow"},  {6, "dowod"},
                                                {7, "fa_N"}, {8, "fa_nx"},  {9, "slow"}, {10, "pk"}};
  for (const auto& [number, alias] : tables) {
    DBSELECTAREA(number);
    if (!build_catalogue_indexes(alias, hh, c)) {
      error = std::string("cannot build the indexes of ") + alias;
      return false;
    }
  }
  return true;
}

bool make_reference_list(int area_number, const std::string& file, const char* field,
                         const std::vector<const char*>& codes, std::string& error) {
  // A single-field table, C 8, with one record per code. It is closed at once, so the next list
  // can be created in a freshly closed area.
  if (!create_open(area_number, file, "list", {{field, 'C', 8, 0}}, error)) return false;
  for (const char* code : codes) {
    DBAPPEND();
    put(field, Value(code));
  }
  DBCLOSEAREA();
  return true;
}

}  // namespace

DemoSettings demo_settings_for_today(long lines) {
  // dtos gives "YYYYMMDD", so "20260315" yields year 2026 and month 3. The product and contractor
  // counts stay 0, which means the base catalogue only.
  const Date today = run_clock().local_time().date;
  DemoSettings s;
  const std::string ymd = today.dtos();
  s.year = std::stoi(ymd.substr(0, 4));
  s.month = std::stoi(ymd.substr(4, 2));
  s.lines = lines;
  return s;
}

bool make_demo_database(const DemoSettings& s, std::string& error) {
  if (s.month < 1 || s.month > 12 || s.year < 1901 || s.lines < 0) {
    error = "month, year or number of lines out of range";
    return false;
  }
  // hh is the month directory inside the year directory, both named by STR2. The year directory is
  // made just before hh in the loop below, and directories that already exist are kept.
  const std::string hh = STR2(s.year % 100) + "\\" + STR2(s.month);
  FileSystem& fs = file_system();
  for (const std::string& dir : {std::string("rob"), std::string("intra"), STR2(s.year % 100), hh}) {
    if (!fs.is_directory(dir) && !fs.make_directory(dir)) {
      error = "cannot make the directory " + dir;
      return false;
    }
  }
  // Closes every area so that no table of an earlier run stays open while its file is replaced.
  DBCLOSEALL();
  if (!make_company(s, error)) return false;
  // The predicate answers true only for "WAGA.TXT", so the structures built from c treat that
  // marker as present and every other marker as absent.
  StructureConditions c([](std::string_view marker) { return marker == "WAGA.TXT"; });
  c.set_company(company_names_of_firma());
  c.set_month_directory(hh);
  const std::vector<demo::Product> products = demo::products(s.products);
  const std::vector<demo::Contractor> contractors = demo::contractors(s.contractors);
  if (!fill_stock(hh, c, products, error)) return false;
  // AFIELDS() runs while area 2, the stock table, is still selected, so c learns the stock fields
  // before the contractor and document structures are built from it.
  c.set_stock_fields(AFIELDS());
  if (!fill_contractors(hh, c, contractors, error) || !fill_kinds_and_accounts(hh, c, error)) return false;
  // The document tables must be open in areas 5 to 8 before fill_documents, which writes into
  // areas 5, 6 and 7 by number.
  if (!create_open(5, hh + "\\dow", "dow", dow_structure(c), error) ||
      !create_open(6, hh + "\\dowod", "dowod", dowod_structure(c), error) ||
      !create_open(7, hh + "\\fa_N", "fa_N", fa_n_structure(c), error) ||
      !create_open(8, hh + "\\fa_nx", "fa_nx", fa_nx_structure(c), error)) {
    return false;
  }
  if (!demo::fill_documents(s.lines, s.year, s.month, products, contractors, error)) return false;
  if (!build_indexes(hh, c, error)) return false;
  DBCLOSEALL();
  // Mass-free codes (services, goods declared by quantity only) and the
  // codes that carry a supplementary quantity.
  if (!make_reference_list(93, kMassFreeList, "KOD", {"22042109", "48202000"}, error) ||
      !make_reference_list(94, kTariffList, "PCN", {"22042109", "69120089", "94054039", "48202000"}, error)) {
    return false;
  }
  DBCLOSEALL();
  return true;
}

}  // namespace intra
