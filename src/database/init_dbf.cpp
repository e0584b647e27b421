#include "database/init_dbf.h"

#include <string>

#include "database/auxiliary_steps.h"
#include "database/contractor_registers.h"
#include "database/doklej_txt.h"
#include "database/index_catalogue.h"
#include "database/index_rebuild_handover.h"
#include "database/net_use.h"
#include "database/nowe_dd.h"
#include "database/record_locks.h"
#include "database/rebuild_triggers.h"
#include "database/structure_rebuild.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/table_catalogue.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"
#include "screen/alert.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kGuardArea = 149;  // the one-copy guard table stays open

// "05.24" -> "24\05": the last two characters, a backslash, the first two.
std::string month_directory_of(const std::string& period) {
  const std::string year = period.size() >= 2 ? period.substr(period.size() - 2) : period;
  return year + "\\" + period.substr(0, 2);
}

void close_month_areas() {
  for (int n = 2; n <= 250; ++n) {
    if (n == kGuardArea) continue;
    if (area(n).used()) area(n).close();
  }
}

bool file_exists(const std::string& name) { return file_system().exists(name); }

// The barcode rule of marker KOD20.TXT: the stock table's KOD13 must be 20
// wide. The rebuild is asked for only when the field list it would create
// gives KOD13 more width than the table has: without KOD13 and without
// KOD13.TXT it would create none, and handing over again at every start
// would go round without end.
bool barcode_rebuild_would_widen(WorkArea& stock) {
  if (!FILE_X("KOD20.TXT")) return false;
  const TableShape shape = shape_of(stock);
  if (!shape.missing_or_narrower("KOD13", 20)) return false;
  StructureConditions c = run_structure_conditions();
  c.set_old_fields(stock.field_list());
  for (const FieldSpec& f : as_structure(c))
    if (f.name == "KOD13") return f.width > shape.width("KOD13");
  return false;
}

enum class Outcome { Open, HandedOver, Failed };

struct StockOpening {
  Outcome outcome;
  bool result;  // INIT_NTX's result when handed over
};

// The rebuild run takes over when the stock index is missing; from inside
// the run the index should have been built, so the start ends instead.
StockOpening hand_over() {
  if (index_rebuild_running()) {
    OKNO_(kIndexRebuildNeeded, 5);
    return {Outcome::Failed, false};
  }
  return {Outcome::HandedOver, start_index_rebuild()};
}

// Step 5.
StockOpening open_stock() {
  const CatalogueTable& as = catalogue::kStock;
  const std::string path = table_path(as);
  if (file_exists(path + ".dbf") && !file_exists(path + ".ntx")) return hand_over();
  if (!open_catalogue_table(as)) return {Outcome::Failed, false};
  if (!index_rebuild_running() && barcode_rebuild_would_widen(area(as.area))) {
    // Only a workstation alone with the table may rebuild it; one that
    // finds it in use goes on with the old width.
    DBCLOSEAREA();
    if (NET_USE(path, as.alias, true, 1)) {
      DBCLOSEAREA();
      return hand_over();
    }
    if (!open_catalogue_table(as)) return {Outcome::Failed, false};
  }
  attach_table_indexes(as);
  return {Outcome::Open, true};
}

// An index file of the catalogue missing or failing its check: a station
// alone rebuilds them all; one that is not may not (the others have the
// files open), so the start ends with the file named and what to do, and
// the start-up frees the station. Inside the rebuild the file has just been
// built, so the start ends the same way.
bool unusable_index_found() {
  const std::string problem = unusable_index();
  const std::string file = problem.substr(0, problem.find(':'));
  note_in_error_log("Indeks " + problem);
  if (publics().get("PIERWSZE_WEJSCIE") == Value(true) && !index_rebuild_running()) {
    close_month_areas();
    return start_index_rebuild();
  }
  alert("Uszkodzony lub brak indeksu " + file + ";Trzeba uruchomic program z parametrem 888;gdy nikt nie pracuje", {});
  close_month_areas();
  return false;
}

// Step 7, with marker PARTIA20.TXT: a busy batch table is done without.
void open_batches() {
  if (!FILE_X("PARTIA20.TXT")) return;
  const CatalogueTable& batches = catalogue::kBatches;
  DBSELECTAREA(batches.area);
  DBCLOSEAREA();
  if (!NET_USE(batches.name, batches.alias, false, 1)) {
    OKNO_("2.Ktos uzywa PARTIA20.DBF");
    return;
  }
  attach_table_indexes(batches);
}

// False when the table cannot be opened or an index file of it is
// unusable (unusable_index names it).
bool open_with_indexes(const CatalogueTable& table) {
  if (!open_catalogue_table(table)) return false;
  return attach_table_indexes(table) || unusable_index().empty();
}

// Step 10, fa_nx: created with its index when missing.
bool open_settlement_journal(const CallSite& caller) {
  const CatalogueTable& fa_nx = catalogue::kSettlementJournal;
  const std::string path = table_path(fa_nx);
  if (!file_exists(path + ".dbf")) {
    DBSELECTAREA(fa_nx.area);
    DBCLOSEAREA();
    TWORZ(structure_string(path, fa_nx_structure(run_structure_conditions())), {}, 0, CallSite::here(), caller);
    if (!open_catalogue_table(fa_nx, true, 1)) return false;
    build_catalogue_indexes(fa_nx.alias, publics().text("HH"), run_structure_conditions());
    DBSELECTAREA(fa_nx.area);
    DBCLOSEAREA();
  }
  return open_with_indexes(fa_nx);
}

// Step 10, pk: a chart of accounts is never left without a record.
bool open_accounts() {
  const CatalogueTable& pk = catalogue::kAccounts;
  if (!open_with_indexes(pk)) return false;
  if (LASTREC() == 0) ADD_REC(10);
  return true;
}

}  // namespace

bool INIT_DBF(CallSite caller) {
  PublicVariables& vars = publics();

  // 1. The company table shared; without it the session cannot go on.
  vars.set("M_DBF", "");
  DBSELECTAREA(catalogue::kCompany.area);
  DBCLOSEAREA();
  if (!NET_USE(catalogue::kCompany.name, catalogue::kCompany.alias, false, 1)) {
    OKNO_("Musisz zaczekac");
    return false;
  }

  // 2. The workstation's scratch and print file.
  clean_workstation_scratch();
  vars.set("PLIK", "rob\\wydruk" + STR2(static_cast<long>(vars.number("STACJA"))) + ".prn");

  // 3. The month directory of the company period.
  DBSELECTAREA(catalogue::kCompany.area);
  DBGOTOP();
  vars.set("HH", month_directory_of(FIELDGET("BMR").text()));

  // 4. Every month table closed (the one-copy guard stays).
  close_month_areas();

  // 5. The stock table, or the index rebuild in its place. From here on
  // every index file is checked before it is attached (unusable_index).
  forget_unusable_index();
  const StockOpening stock = open_stock();
  if (stock.outcome == Outcome::HandedOver) return stock.result;
  if (!unusable_index().empty()) return unusable_index_found();
  if (stock.outcome == Outcome::Failed) return false;

  // 6. Currencies, where the month has them.
  if (table_exists(catalogue::kCurrencies) && !open_with_indexes(catalogue::kCurrencies))
    return unusable_index().empty() ? false : unusable_index_found();

  // 7. Batches.
  open_batches();
  if (!unusable_index().empty()) return unusable_index_found();

  // 8. The contractor registers with their upgrades.
  if (!open_contractor_registers()) return false;
  if (!unusable_index().empty()) return unusable_index_found();

  // 9. The document buffer, empty, related into as. A buffer that cannot
  // be had has been reported; the opening goes on.
  NOWE_DD();

  // 10. Documents, settlements, document kinds, chart of accounts.
  auto failed = [] { return unusable_index().empty() ? false : unusable_index_found(); };
  for (const CatalogueTable* table : {&catalogue::kDocumentLines, &catalogue::kDocumentHeaders, &catalogue::kSettlements})
    if (!open_with_indexes(*table)) return failed();
  if (!open_settlement_journal(caller)) return failed();
  if (!open_with_indexes(catalogue::kDocumentKinds)) return failed();
  if (!open_accounts()) return failed();

  // 11. The steps of single companies and markers.
  WZ_WIDNAR();
  open_excise_counters();

  // 12.
  DBUNLOCKALL();
  return true;
}

}  // namespace intra
