#include "database/init_ntx.h"

#include <string>

#include "database/auxiliary_steps.h"
#include "database/init_dbf.h"
#include "database/init_ntx_steps.h"
#include "database/nowe_dd.h"
#include "database/rebuild_leftovers.h"
#include "runtime/public_variables.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

void set_print_file() {
  PublicVariables& vars = publics();
  vars.set("PLIK", "rob\\wydruk" + STR2(static_cast<long>(vars.number("STACJA"))) + ".prn");
}

void close_areas(std::initializer_list<int> numbers) {
  for (const int n : numbers) {
    DBSELECTAREA(n);
    if (USED()) DBCLOSEAREA();
  }
}

}  // namespace

bool run_index_rebuild(const std::function<bool()>& open_tables) {
  PublicVariables& vars = publics();
  vars.set("BYLO_INDEKSOWANIE", true);
  switch_on_remark_fields();       // 1
  report_unfinished_month_close();  // 2
  RebuildRun run;
  run.www = vars.text("WWW");
  run.hh = prepare_rebuild();  // 3
  if (run.hh.empty()) run.hh = vars.text("HH");
  // Alone and before any table is opened: what a rebuild to a new
  // structure left when it was killed is put right first, so that a month
  // whose stock table was being rebuilt is not taken for one without.
  recover_interrupted_rebuilds({run.hh, ".", "fv_zam", "fv_zal"});
  run.hh = find_month_with_stock(run.hh);  // 4
  vars.set("HH", run.hh);

  const IndexFilesBefore old_indexes;  // 5: erased at the end when not built anew
  housekeeping_at_rebuild();
  archive_exports();          // 6
  set_print_file();
  trim_operator_names();  // 7

  // 8: the auxiliary tables of the working directory.
  payment_orders();
  if (!packaging() || !barcode_register() || !exchange_rates() || !supplier_list()) return false;
  close_areas({19, 22});

  if (!rebuild_stock(run)) return false;  // 9

  // 10: foreign item names, batches, the month's currency table.
  if (!foreign_names()) return false;
  batches();
  if (!rebuild_currency_table(run)) return false;

  if (!rebuild_customer_register(run)) return false;  // 11.1, 11.2
  customer_transfer();                                // 11.3
  if (!rebuild_other_registers(run)) return false;    // 11.4 to 11.6
  discount_table_merge();                             // 12

  NOWE_DD();  // 13: the callers go on after its message
  create_settlement_scratch();

  if (!rebuild_document_lines(run) || !rebuild_document_headers(run)) return false;  // 14
  if (!rebuild_document_kinds(run)) return false;                                   // 15
  if (!orders_and_advance_invoices()) return false;                                 // 16
  rebuild_settlements(run);                                                         // 17
  if (!rebuild_settlement_journal(run)) return false;                               // 18
  if (!rebuild_chart_of_accounts(run)) return false;                                // 19

  // 20: consignment notes and label texts, the price-checker list, the
  // excise counters.
  consignment_notes_and_labels();
  if (!price_checker_list()) return false;
  excise_counters_at_rebuild();

  old_indexes.erase_not_rebuilt();
  set_print_file();  // 21
  if (!open_tables()) return false;

  rotate_operator_log();  // 22
  return true;
}

bool INIT_NTX() {
  return run_index_rebuild([] { return INIT_DBF(); });
}

}  // namespace intra
