/*
 * Resolves catalogue tables to paths, opens them in their fixed areas and attaches their index
 * files. attach_table_indexes checks every index before attaching any. The first failing check is
 * kept in a function-local static until forget_unusable_index clears it.
 */
#include "database/table_catalogue.h"

#include "database/auxiliary_indexes.h"
#include "database/index_catalogue.h"
#include "database/net_use.h"
#include "database/structure_rebuild.h"
#include "runtime/public_variables.h"
#include "screen/message_window.h"
#include "storage/file_system.h"
#include "storage/ntx_file_check.h"
#include "storage/table_operations.h"

namespace intra {

const std::vector<CatalogueTable>& table_catalogue() {
  using namespace catalogue;
  // Built once, on the first call, and returned by reference from then on.
  static const std::vector<CatalogueTable> all = {
      kCompany,       kStock,         kCustomers,   kDocumentLines, kDocumentHeaders,
      kSettlements,   kSettlementJournal, kDocumentKinds, kAccounts, kCurrencies,
      kSuppliers,     kContractorsP,  kBatches,     kContractorsF,  kContractorsN,
  };
  return all;
}

std::string table_path(const CatalogueTable& table) {
  if (!table.in_month) return table.name;
  const PublicVariables& vars = publics();
  // For example, with M_DBF empty and HH "24\05", the table dow gives "24\05\dow".
  return vars.text("M_DBF") + vars.text("HH") + "\\" + table.name;
}

bool table_exists(const CatalogueTable& table) { return file_system().exists(table_path(table) + ".dbf"); }

bool open_catalogue_table(const CatalogueTable& table, bool exclusive, int tries) {
  DBSELECTAREA(table.area);
  // Whatever was open in the area is closed first, so the open always replaces it.
  DBCLOSEAREA();
  const std::string path = table_path(table);
  if (NET_USE(path, table.alias, exclusive, tries)) return true;
  OKNO_("Plik " + path + " niedostepny");
  return false;
}

namespace {
std::string& first_unusable_index() {
  static std::string problem;
  return problem;
}
}  // namespace

const std::string& unusable_index() { return first_unusable_index(); }
void forget_unusable_index() { first_unusable_index().clear(); }

bool attach_table_indexes(const CatalogueTable& table) {
  DBSELECTAREA(table.area);
  std::vector<CatalogueIndex> indexes;
  if (std::string_view(table.alias) == catalogue::kBatches.alias) {
    // The batches' indexes are the auxiliary tables' (partia20, partia21).
    for (const AuxiliaryIndex& index : {partia20_index(), partia21_index()}) indexes.push_back({index.file, index.key});
  } else {
    indexes = attached_catalogue_indexes(table.alias, publics().text("HH"), run_structure_conditions());
  }
  for (const CatalogueIndex& index : indexes) {
    const std::string problem = index_file_problem(file_system(), index.file, index.key);
    if (problem.empty()) continue;
    // Only the first problem is recorded; later failures leave it as it is.
    if (first_unusable_index().empty()) first_unusable_index() = problem;
    // Clearing the orders leaves the table in record order.
    ORDLISTCLEAR();
    DBGOTOP();
    return false;
  }
  bool ok = ORDLISTCLEAR();
  // ok comes after the add, so a failed add does not skip the files after it.
  for (const CatalogueIndex& index : indexes) ok = ORDLISTADD(index.file) && ok;
  DBSELECTAREA(table.area);
  DBGOTOP();
  return ok;
}

}  // namespace intra
