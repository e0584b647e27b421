#pragma once
// A small database of one month, 24\05, as the opening finds it: firma
// with the period 05.24 and this station's mark, and every month table and
// contractor register made from its current field list with one record
// (pk empty) and its catalogue indexes built.
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "database/index_catalogue.h"
#include "database/structures.h"
#include "database/table_catalogue.h"

namespace intra::testing {

// The company record's fields the opening reads.
inline const std::vector<FieldSpec> kCompanyFields = {
    {"ODB", 'C', 8, 0}, {"NODB", 'C', 30, 0}, {"NODB1", 'C', 30, 0}, {"NODB2", 'C', 30, 0},
    {"UODB", 'C', 25, 0}, {"BMR", 'C', 5, 0}, {"ST", 'C', 30, 0}};

struct MonthTable {
  const CatalogueTable& table;
  std::vector<FieldSpec> (*structure)(const StructureConditions&);
};

inline const MonthTable kTables[] = {
    {catalogue::kStock, as_structure},           {catalogue::kCustomers, zo_structure},
    {catalogue::kSuppliers, zd_structure},       {catalogue::kContractorsP, zp_structure},
    {catalogue::kContractorsF, zf_structure},    {catalogue::kContractorsN, zn_structure},
    {catalogue::kDocumentLines, dow_structure},  {catalogue::kDocumentHeaders, dowod_structure},
    {catalogue::kSettlements, fa_n_structure},   {catalogue::kSettlementJournal, fa_nx_structure},
    {catalogue::kDocumentKinds, slow_structure}, {catalogue::kAccounts, pk_structure},
};

struct MonthDatabaseFixture : CatalogueFixture {
  MonthDatabaseFixture() {
    write_table("firma", kCompanyFields, {{{"", "FIRMA TESTOWA", "", "", "", "05.24", "?000"}}});
    for (const MonthTable& t : kTables) make_month_table(t);
  }

  // The table made from its current field list, one record in it (none in
  // pk), its catalogue indexes built.
  void make_month_table(const MonthTable& t, const std::vector<std::string>& left_out = {}) {
    const std::string path = std::string(t.table.in_month ? "24\\05\\" : "") + t.table.name;
    std::vector<FieldSpec> fields = t.structure(StructureConditions());
    std::erase_if(fields, [&](const FieldSpec& f) {
      return std::find(left_out.begin(), left_out.end(), f.name) != left_out.end();
    });
    const bool empty = &t.table == &catalogue::kAccounts;
    write_table(path, fields, empty ? std::vector<Row>{} : std::vector<Row>{{{Value("1")}}});
    DBSELECTAREA(t.table.area);
    ASSERT_TRUE(DBUSEAREA(path, t.table.alias, false));
    ASSERT_TRUE(build_catalogue_indexes(t.table.alias, "24\\05", StructureConditions()));
    DBCLOSEALL();
  }
  const MonthTable& month_table(const CatalogueTable& table) {
    for (const MonthTable& t : kTables)
      if (&t.table == &table) return t;
    return kTables[0];
  }
  bool has_field(const CatalogueTable& table, const std::string& field) {
    return area(table.area).used() && area(table.area).field_pos(field) > 0;
  }
};

}  // namespace intra::testing
