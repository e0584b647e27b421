#pragma once
// A small database of one month (24\05 unless a test moves it) for the
// index rebuild run: the company record open in area 1 with its period,
// every month table in its current structure, and records written by field
// name. The run's final opening is a stand-in that records it was called.
#include <map>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "storage/file_x.h"
#include "database/structures.h"
#include "storage/table_operations.h"

namespace intra::testing {

struct RebuildRunFixture : CatalogueFixture {
  using Fields = std::map<std::string, Value>;

  RebuildRunFixture() { use_month("24\\05"); }

  // The month directory HH = yy\mm, the company period mm.yy with it.
  void use_month(const std::string& month_directory) {
    const std::string& hh = month = month_directory;
    publics().set("HH", hh);
    files.make_directory(hh.substr(0, 2));
    files.make_directory(hh);
    DBSELECTAREA(1);
    DBCLOSEAREA();
    write_table("firma",
                {{"NODB", 'C', 40, 0}, {"NODB1", 'C', 40, 0}, {"NODB2", 'C', 40, 0}, {"UODB", 'C', 40, 0},
                 {"BMR", 'C', 5, 0}},
                {{{Value(company), Value(""), Value(""), Value(""), Value(hh.substr(3, 2) + "." + hh.substr(0, 2))}}});
    DBSELECTAREA(1);
    EXPECT_TRUE(DBUSEAREA("firma", "firma", true));
  }

  std::string path(const std::string& name) const { return month + "\\" + name; }

  // A month table in its current structure with the given records.
  void table(const std::string& name, std::vector<FieldSpec> (*structure)(const StructureConditions&),
             const std::vector<Fields>& rows) {
    StructureConditions c;
    c.set_month_directory(month);
    write_rows(path(name), structure(c), rows);
  }

  void write_rows(const std::string& file, const std::vector<FieldSpec>& fields, const std::vector<Fields>& rows) {
    make_table(file, fields);
    TableError error;
    auto t = Table::open(disk, file, OpenOptions{false, false}, error);
    ASSERT_TRUE(t) << error.message();
    for (const Fields& row : rows) {
      ASSERT_TRUE(t->append());
      for (const auto& [field, value] : row) {
        const int i = t->field_index(field);
        ASSERT_GE(i, 0) << field;
        ASSERT_TRUE(t->put(i, value));
      }
    }
    ASSERT_TRUE(t->close());
  }

  // Every core table of the month with one ordinary record, so that no
  // table is rebuilt for being empty.
  void demo_month() {
    table("as", as_structure, {{{"MAG", Value("1")}, {"INDEKS", Value("A1")}, {"NAZWA", Value("Towar")}}});
    table("zo", zo_structure, {{{"ODB", Value("K1")}}});
    table("zd", zd_structure, {{{"ODB", Value("K1")}}});
    table("zp", zp_structure, {{{"ODB", Value("K1")}}});
    table("zf", zf_structure, {{{"ODB", Value("K1")}}});
    StructureConditions c;
    write_rows("zn", zn_structure(c), {{{"ODB", Value("K1")}}});
    table("dow", dow_structure, {{{"RD", Value("FV")}, {"DATA", Value(date(2024, 5, 2))}}});
    table("dowod", dowod_structure, {{{"RD", Value("FV")}, {"DATA", Value(date(2024, 5, 2))}}});
    table("slow", slow_structure, {{{"RD", Value("FV")}, {"NRD", Value(3)}}});
    table("fa_N", fa_n_structure, {{{"RD", Value("FV")}, {"DATA", Value(date(2024, 5, 2))}}});
    table("fa_nx", fa_nx_structure, {{{"R_DATA", Value(date(2024, 5, 2))}}});
    table("pk", pk_structure, {{{"NRKON", Value("100")}}});
  }

  // The records of a table (as CatalogueFixture::records gives them) once
  // the run's tables are closed, the company record staying open.
  std::vector<std::string> stored(const std::string& file, const std::vector<std::string>& fields) {
    for (int n = 2; n <= 250; ++n) {
      DBSELECTAREA(n);
      if (USED()) DBCLOSEAREA();
    }
    return records(file, fields);
  }

  static Date date(int y, int m, int d) { return Date::from_ymd(y, m, d); }

  std::string month;
  std::string company = "HURTOWNIA";
  int final_openings = 0;
  std::function<bool()> final_opening = [this] {
    ++final_openings;
    return true;
  };
};

}  // namespace intra::testing
