// Steps 10 (p23), 13 (the settlement scratch), 15 and 17 to 19 of the
// rebuild run: the currency table, the document kinds with the numbers the
// month close left in slow_old, the settlements fa_N with their century
// rule, the settlement journal and the chart of accounts.
#include <string>

#include "database/index_catalogue.h"
#include "database/init_ntx_replacements.h"
#include "database/init_ntx_steps.h"
#include "database/rebuild_triggers.h"
#include "database/record_locks.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Each table has a fixed work area; slow stays open in kKindsArea while slow_old is walked in
// kOldKindsArea, so both are reachable at once.
constexpr int kSettlementsArea = 7;
constexpr int kJournalArea = 8;
constexpr int kKindsArea = 9;
constexpr int kAccountsArea = 10;
constexpr int kCurrencyArea = 12;
constexpr int kOldKindsArea = 59;
constexpr int kScratchArea = 77;

// Compares the shape of the table open in area_number with the run's trigger inputs; a true result
// makes the caller rebuild that table.
bool triggered(int area_number, bool (*test)(const TableShape&, const TriggerInputs&)) {
  return test(shape_of(area(area_number)), TriggerInputs::of_run());
}

// Empty or all-space text counts as blank.
bool blank(const Value& v) { return v.text().find_first_not_of(' ') == std::string::npos; }

// a < b for two values of one field: numbers by value, texts as stored.
bool smaller(const Value& a, const Value& b) {
  // Mixed or text values compare by their stored text, where "9" sorts above "10".
  if (a.is_number() && b.is_number()) return a.number() < b.number();
  return a.text() < b.text();
}

// The document numbers the month close left in HH\slow_old: a kind whose
// number there is higher is raised to it, so no number is given twice.
void raise_numbers_from_old_kinds(const RebuildRun& run) {
  // For each slow_old record, slow is sought by RD and its NRD raised when lower: 12 against 15
  // becomes 15, while 20 against 15 stays 20. Both slow_old files are then erased, so a later run
  // skips this.
  const std::string old = run.path("slow_old");
  if (!FILE_X(old + ".dbf")) return;
  OKNO_("Sprawdzam nrd w slow", 5);
  if (open_exclusive(kOldKindsArea, old, "slow_old", 20)) {
    build_index({old, "rd"});
    DBGOTOP();
    for (; !EOF_(); DBSKIP()) {
      const Value rd = FIELDGET("RD"), nrd = FIELDGET("NRD");
      WorkArea& kinds = area(kKindsArea);
      kinds.evaluate([&] {
        if (DBSEEK(rd) && smaller(FIELDGET("NRD"), nrd)) FIELDPUT("NRD", nrd);
        return true;
      });
    }
    DBCLOSEAREA();
  }
  erase_file(old + ".dbf");
  erase_file(old + ".ntx");
}

// Covers the years 1900 to 1909: 1905 / 10 is 190.
bool first_century_190(const Date& d) { return !d.empty() && d.year() / 10 == 190; }

Date in_century_20(const Date& d) {
  // Keeps the last two digits of the year under century 20 and clamps the day to the month's
  // length: year 1903 becomes 2003, with month and day kept.
  const int year = 2000 + d.year() % 100;
  return Date::from_ymd(year, d.month(), std::min(d.day(), Date::days_in_month(year, d.month())));
}

}  // namespace

bool rebuild_currency_table(RebuildRun& run) {
  const std::string path = run.path("p23");
  // A missing p23 is not an error; the step succeeds without opening it.
  if (!FILE_X(path + ".dbf")) return true;
  if (!open_exclusive_or_report(kCurrencyArea, path, "p23")) return false;
  const StructureConditions c = run.conditions();
  return build_catalogue_indexes("p23", run.hh, c);
}

void create_settlement_scratch() {
  DBSELECTAREA(kScratchArea);
  // The scratch file is named after the station number STACJA, created anew by TWORZ and closed at
  // once.
  const std::string file = "rob\\fa_n" + STR2(static_cast<long>(publics().number("STACJA")));
  StructureConditions c;
  TWORZ(structure_string(file, settlement_scratch_structure(c)));
  DBSELECTAREA(kScratchArea);
  DBCLOSEAREA();
}

bool rebuild_document_kinds(RebuildRun& run) {
  const std::string path = run.path("slow");
  if (!open_exclusive_or_report(kKindsArea, path, "slow")) return false;
  if (triggered(kKindsArea, slow_rebuild_triggered)) {
    // A copy of the old kinds is kept while they lack the newest fields.
    if (!has_field("BANK") || !has_field("JPK_N2")) DBCOPY("slow_");
    rebuild_in_run(kKindsArea, "slow", path, slow_structure);
  }
  DBSELECTAREA(kKindsArea);
  // RD is trimmed before the blank test, so a kind whose RD holds only spaces is deleted.
  for_each_record([] {
    trim_leading("RD");
    if (blank(FIELDGET("RD"))) DBDELETE();
  });
  const StructureConditions c = run.conditions();
  // Built before raise_numbers_from_old_kinds, whose DBSEEK on slow looks kinds up by RD.
  if (!build_catalogue_indexes("slow", run.hh, c)) return false;
  raise_numbers_from_old_kinds(run);
  DBSELECTAREA(kKindsArea);
  return true;
}

void rebuild_settlements(RebuildRun& run) {
  const std::string path = run.path("fa_N");
  // Both replacements are taken in before the open, so the exclusive open sees the file that will
  // be used.
  take_in_note_copy("NOTE\\fa_n", path, "_fa_n_", kSettlementsArea, "KTO");
  ZMIEN_ZBIOR(run.hh, "FA_N");
  if (!open_exclusive(kSettlementsArea, path, "fa_N")) return;
  if (triggered(kSettlementsArea, fa_n_rebuild_triggered))
    rebuild_in_run(kSettlementsArea, "fa_N", path, fa_n_structure, RebuildVariant::Plain, true);
  DBSELECTAREA(kSettlementsArea);

  // This check runs only in a month directory beginning "00": a last record dated 1900 to 1909
  // raises century_repair, which the document lines may already have raised.
  if (run.hh.rfind("00", 0) == 0 && LASTREC() > 0) {
    DBGOBOTTOM();
    if (first_century_190(FIELDGET("DATA").date())) run.century_repair = true;
  }
  // Only one walk runs: century repair first, else ZAP blanked when WAL.DBF exists, else ODB
  // trimmed, so ODB stays untrimmed in the other two cases.
  if (run.century_repair) {
    OKNO_("Konwertuje daty w pliku " + path, "");
    for_each_record([] {
      const Date d = FIELDGET("DATA").date();
      if (first_century_190(d)) FIELDPUT("DATA", Value(in_century_20(d)));
    });
  } else if (has_field("ZAP") && FILE_X("WAL.DBF")) {
    for_each_record([] { put_if_changed("ZAP", Value(" ")); });
  } else {
    for_each_record([] { trim_leading("ODB"); });
  }
  const StructureConditions c = run.conditions();
  build_catalogue_indexes("fa_N", run.hh, c);
}

bool rebuild_settlement_journal(RebuildRun& run) {
  const std::string path = run.path("fa_nx");
  // A missing journal is created first, so the open below finds a table.
  if (!FILE_X(path + ".dbf")) {
    DBSELECTAREA(kJournalArea);
    TWORZ(structure_string(path, fa_nx_structure(run.conditions())));
  }
  if (!open_exclusive_or_report(kJournalArea, path, "fa_nx")) return false;
  if (triggered(kJournalArea, fa_nx_rebuild_triggered)) rebuild_in_run(kJournalArea, "fa_nx", path, fa_nx_structure);
  DBSELECTAREA(kJournalArea);
  if (has_field("R_DATA")) {
    // A date the field cannot hold reads back empty through its text form.
    for_each_record([] {
      const Date d = FIELDGET("R_DATA").date();
      put_if_changed("R_DATA", Value(Date::from_dtoc(d.dtoc())));
    });
  }
  const StructureConditions c = run.conditions();
  if (!build_catalogue_indexes("fa_nx", run.hh, c)) return false;
  // The leftover FA_N_ and FA_R_ files are erased only once the journal's indexes are built.
  erase_file(run.path("FA_N_.DBF"));
  erase_file(run.path("FA_R_.DBF"));
  return true;
}

bool rebuild_chart_of_accounts(RebuildRun& run) {
  const std::string path = run.path("pk");
  if (!open_exclusive_or_report(kAccountsArea, path, "pk")) return false;
  if (triggered(kAccountsArea, pk_rebuild_triggered))
    rebuild_in_run(kAccountsArea, "pk", path, pk_structure);
  DBSELECTAREA(kAccountsArea);
  // ADD_REC runs only on an empty chart, before trimming and indexing.
  if (LASTREC() == 0) ADD_REC(10);
  for_each_record([] { trim_leading("NRKON"); });
  const StructureConditions c = run.conditions();
  return build_catalogue_indexes("pk", run.hh, c);
}

}  // namespace intra
