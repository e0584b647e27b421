#pragma once
// One workstation's declaration run over a temporary database directory
// (the print tests' fixture: real files, virtual terminal, scheduled clock,
// keys typed one after another) with the header's working values of a complete form and helpers
// that build item and declaration tables through the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/print_file_fixture.h"
#include "intrastat/item_table.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "database/message_watch.h"
#include "print/printer_output.h"
#include "session/company_table.h"
#include "support/source_tree.h"

namespace intra::testing {

// One item or position; the fields not named here stay blank.
struct Item {
  std::string indeks;
  std::string nazwa;
  std::string kod;
  double masa = 0, ilosc = 0, wartosc = 0;
  std::string kraj_w, kraj_p;
  std::string mag = "1";
  std::string id_kontr = "";
};

// Code page 852 texts the tests use.
inline const std::string kLodz = "\x9d\xe0\x44\x8d";  // ŁÓDŹ
inline const std::string kCompanyName = "HURT & SKLEP " + kLodz;

struct DeclarationFixture : PrintFileFixture {
  DeclarationFixture() {
    std::filesystem::create_directories(tmp.path() / "intra");
    std::filesystem::create_directories(tmp.path() / "rob");
    publics().clear();
    publics().set("STACJA", 1);
    set_header("W");
  }
  ~DeclarationFixture() { publics().clear(); }

  // The working values of a filled-in form, widths as the form has them.
  static void set_header(const std::string& type) {
    PublicVariables& v = publics();
    v.set("M_EMAIL", pad("biuro@firma.com.pl", 22));
    v.set("M_NRWLASNY", "1234567890123");
    v.set("M_KOD_UC", "350000");
    v.set("M_TYP", type);
    v.set("M_RODZAJ", "D");
    v.set("M_RR", 21);  // a period of the classic rules unless a test says otherwise
    v.set("M_MM", 3);
    v.set("M_NR_ZG", 1);
    v.set("M_NR_WER", 1);
    v.set("M_NODB", pad(kCompanyName, 30));
    v.set("M_UODB", pad("PIOTRKOWSKA 1", 30));
    v.set("M_KODB", "90-001");
    v.set("M_MODB", pad(kLodz, 25));
    v.set("M_TEL", pad("42 6300000", 25));
    v.set("M_NIP", pad("7251234567", 13));
    v.set("M_REGON", pad("123456789", 13));
    v.set("M_RD", "");
    v.set("M_KIER", "   ");
    v.set("M_WYP_NAZ", pad("KOWALSKI JAN", 25));
    v.set("M_WYP_TEL", pad("42 6301234", 25));
    v.set("M_WYP_FAX", pad("", 25));
    v.set("M_WYP_EMAIL", pad("jan@firma.com.pl", 25));
    v.set("M_WARTOSC", 0);
    v.set("L_II", 0);
  }
  static std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  MessageWatch watch{clock, con};
  bool was_shown(const std::string& text) const { return watch.was_shown(text); }

  // The company record (firma.dbf, one record with these fields) open in
  // area 1, as the start-up leaves it.
  void open_company(const std::vector<std::pair<std::string, std::string>>& fields) {
    TWORZ_FIRMA();
    auto table = other_station("firma", false);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->append());
    for (const auto& [name, value] : fields) ASSERT_TRUE(table->put(table->field_index(name), Value(value))) << name;
    ASSERT_TRUE(table->close());
    DBSELECTAREA(1);
    ASSERT_TRUE(DBUSEAREA("firma", "firma", true));
  }

  // A table of the work table's structure (or of the older one, without
  // ID_KONTR) holding the items in this order.
  void make_items(const std::string& name, const std::vector<Item>& items, bool older_structure = false) {
    TableError error;
    ASSERT_TRUE(Table::create(disk, name, older_structure ? item_structure() : work_structure(), error))
        << error.message();
    auto table = other_station(name, false);
    ASSERT_TRUE(table);
    for (const Item& item : items) {
      ASSERT_TRUE(table->append());
      auto put = [&](const char* field, const Value& value) {
        ASSERT_TRUE(table->put(table->field_index(field), value)) << field;
      };
      put("MAG", item.mag);
      put("INDEKS", item.indeks);
      put("NAZWA", item.nazwa);
      put("KODTOWARU", item.kod);
      put("MASA", item.masa);
      put("ILOSC", item.ilosc);
      put("WARTOSC", item.wartosc);
      put("KODKRAJU_W", item.kraj_w);
      put("KODKRAJU_P", item.kraj_p);
      put("KODRODZ_TR", "11");
      if (!older_structure) put("ID_KONTR", item.id_kontr);
    }
    ASSERT_TRUE(table->close());
  }
  // The station's work table open in area 92 in its index order, as the
  // collection leaves it.
  void open_work_table(const std::string& type, const std::vector<Item>& items) {
    make_items("rob\\euro01", items);
    DBSELECTAREA(92);
    ASSERT_TRUE(DBUSEAREA("rob\\euro01", "euro", false));
    const auto year = static_cast<long>(publics().number("M_RR"));
    ASSERT_TRUE(DBCREATEINDEX("rob\\euro01", item_work_key(type, rules::rules_for_period(year))));
  }
  // The declaration table open in area 92 as the grouping leaves it.
  void open_declaration(const std::string& name) {
    DBSELECTAREA(92);
    ASSERT_TRUE(DBUSEAREA(name, "euro", false));
  }
  // One field over the records of area 92 in record order, trimmed.
  std::vector<std::string> column(const std::string& field) {
    DBSELECTAREA(92);
    std::vector<std::string> out;
    for (DBGOTOP(); !EOF_(); DBSKIP()) {
      const Value v = FIELDGET(field);
      if (v.is_number()) {
        out.push_back(std::to_string(static_cast<long long>(v.number())));
      } else {
        std::string s = v.text();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
      }
    }
    return out;
  }

  // The bytes of a file of the tests' expected folder.
  static std::string expected(const std::string& name) {
    const auto path = testing_support::tests_source_dir() / "intrastat" / "expected" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "no expected file " << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Whether a real XML parser takes the file as well-formed.
  bool parses_as_xml(const std::string& name) const {
    const std::string command = "xmllint --noout '" + disk.resolve(name).string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
};

}  // namespace intra::testing
