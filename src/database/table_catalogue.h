#pragma once
// The catalogue of the tables the opening keeps open for the whole run:
// each in its fixed work area under its fixed alias, in the month
// directory HH or in the working directory. The full list with what the
// opening does to each table: docs/formats/table_catalogue.md.
//
//   if (!open_catalogue_table(catalogue::kDocumentLines)) return false;  // "Plik 24\05\dow niedostepny" shown
//   attach_table_indexes(catalogue::kDocumentLines);
//
// The document buffer (area 4, alias dd, rob\d<NN>) is NOWE_DD's and the
// excise counters (area 60) the auxiliary steps'; they are not in this list.
#include <string>
#include <string_view>
#include <vector>

namespace intra {

struct CatalogueTable {
  int area;
  const char* alias;
  const char* name;  // the file name in its directory, without extension
  bool in_month;     // in HH; else in the working directory
};

namespace catalogue {
inline constexpr CatalogueTable kCompany{1, "firma", "firma", false};
inline constexpr CatalogueTable kStock{2, "as", "as", true};
inline constexpr CatalogueTable kCustomers{3, "zo", "zo", true};
inline constexpr CatalogueTable kDocumentLines{5, "dow", "dow", true};
inline constexpr CatalogueTable kDocumentHeaders{6, "dowod", "dowod", true};
inline constexpr CatalogueTable kSettlements{7, "fa_N", "fa_N", true};
inline constexpr CatalogueTable kSettlementJournal{8, "fa_nx", "fa_nx", true};
inline constexpr CatalogueTable kDocumentKinds{9, "slow", "slow", true};
inline constexpr CatalogueTable kAccounts{10, "pk", "pk", true};
inline constexpr CatalogueTable kCurrencies{12, "p23", "p23", true};
inline constexpr CatalogueTable kSuppliers{103, "zd", "zd", true};
inline constexpr CatalogueTable kContractorsP{104, "zp", "zp", true};
inline constexpr CatalogueTable kBatches{202, "partia20", "partia20", false};
inline constexpr CatalogueTable kContractorsF{203, "zf", "zf", true};
inline constexpr CatalogueTable kContractorsN{204, "zn", "zn", false};
}  // namespace catalogue

// Every table of the catalogue, in the order of their areas.
const std::vector<CatalogueTable>& table_catalogue();

// The table's path without extension: M_DBF + HH + "\" + name for a month
// table, the name alone for one of the working directory.
std::string table_path(const CatalogueTable& table);

// Whether the table's .dbf exists.
bool table_exists(const CatalogueTable& table);

// Selects the table's area, closes what is open there and opens the table
// under its alias (shared unless `exclusive`) with `tries` tries. False,
// after "Plik " + path + " niedostepny" (brief), when it cannot be had;
// the area is left selected either way.
bool open_catalogue_table(const CatalogueTable& table, bool exclusive = false, int tries = 1);

// Attaches the table's index files in the selected area as the opening
// uses them (the first controls; as2..as5, zo_nip and dowod3 as far as
// they exist) and goes to the top. Each file is first given the cheap
// check (index_file_problem, with the catalogue's key for it): when one is
// missing or fails, none is attached, the area is left in record order,
// unusable_index() names the file and the result is false; the table is
// never used in another order than its own. False also when an index file
// could not be opened (the run's error handler has been told).
bool attach_table_indexes(const CatalogueTable& table);

// The first index file attach_table_indexes found missing or failing since
// forget_unusable_index(), as "24\05\dow1.ntx: what is wrong"; empty when none.
const std::string& unusable_index();
void forget_unusable_index();

}  // namespace intra
