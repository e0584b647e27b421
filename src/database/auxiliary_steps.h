#pragma once
// The steps of the table opening (INIT_DBF) and of the rebuild run
// (INIT_NTX) that keep the auxiliary tables and the scratch files of the
// database in order. Each step is switched on by its marker file or
// company-name switch, works on its own tables only and leaves them closed
// unless said otherwise; the run decides when each one is called.
//
// A step that returns bool gives false only when the run must end (its
// message has been shown, like a core table that cannot be opened): the
// caller returns false at once. Every other outcome (a busy table skipped,
// a one-second notice) is true. The steps without a failure path are void.
//
// Dates ("today", file dates) come from run_clock() and the file system;
// the start argument is the public variable WWW, the month directory HH
// and the workstation number STACJA.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace intra {

// --- at the table opening
// Step 1, with marker C:\ROB.TXT: C:\ROB made, and when it holds at least
// two files every one whose name does not contain "WYDRUK" erased.
void clean_workstation_scratch();
// Step 15, the table-opening part, with marker AKCYZANR.TXT: area 60 holds
// `akc` open shared with HH\AKC attached (made first when HH\AKC.NTX is
// missing). False, after the standing "akc - mam problemy z wejsciem",
// when it cannot be opened; the opening goes on either way.
bool open_excise_counters();
// Step 17: the delivery-note import from wz0/wz1 for name 1 "GRETOLA" when
// WZ0.DBF exists. Needs `dow`, `dowod`, `as`, `zo` and `slow` open in their
// catalogue areas.
void WZ_WIDNAR();

// --- at the rebuild, in the run's order
void housekeeping_at_rebuild();  // step 2 (ends with step 1 on C:\ROB)

// The month's index files at the start of the rebuild run (step 2.4). The
// ones the run did not build anew are erased once it has built all it
// builds, when there were at least two; a run that fails before leaves
// every one of them (each built one replaced its old file in one step).
class IndexFilesBefore {
 public:
  IndexFilesBefore();  // HH\*.NTX now
  void erase_not_rebuilt() const;

 private:
  std::vector<std::pair<std::string, std::uint64_t>> files_;  // name, identity
};
void archive_exports();          // the daily MELTONA_O archive (zip_pm.h)
void payment_orders();           // step 3: PP and its archive PP20<YY>
bool packaging();                // step 4: opak
bool barcode_register();         // step 5: as_zb
bool exchange_rates();           // step 6: wal
bool supplier_list();            // step 7: dostawcy
bool foreign_names();            // step 8: as_ex0, as_ex
void batches();                  // step 9: partia20
void customer_transfer();        // step 10: zoo into zo (name 1 "KLAMORA"; `zo` open)
void discount_table_merge();     // step 11: hlp\rabat
bool orders_and_advance_invoices();  // step 12: fv_zam, fv_zal (marker FV_ZAL.TXT; `slow` and `zo` open)
bool price_checker_list();           // step 13: weryfika\tow and TOWARY.TXT (`as` open)
void consignment_notes_and_labels();  // step 14: cmr, zebra
void excise_counters_at_rebuild();    // step 15, the rebuild part: HH\AKC
void rotate_operator_log();           // step 16: operator.txt into OPERATOR\20YY_MM.TXT

}  // namespace intra
