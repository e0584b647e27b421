// Step 14 of the rebuild run: the document lines `dow` and headers `dowod`
// brought to their structure, the prepared wz documents taken in, dates of
// the wrong century or month repaired, and the catalogue indexes built.
#include <algorithm>
#include <string>
#include <vector>

#include "database/index_catalogue.h"
#include "database/init_ntx_steps.h"
#include "database/rebuild_triggers.h"
#include "database/structures.h"
#include "runtime/public_variables.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

struct DocumentTable {
  const char* alias;
  int area;
  bool (*triggered)(const TableShape&, const TriggerInputs&);
  std::vector<FieldSpec> (*structure)(const StructureConditions&);
  RebuildVariant variant;
};

const DocumentTable kLines{"dow", 5, dow_rebuild_triggered, dow_structure, RebuildVariant::DocumentLines};
const DocumentTable kHeaders{"dowod", 6, dowod_rebuild_triggered, dowod_structure,
                             RebuildVariant::DocumentHeaders};

Date first_date() {
  DBGOTOP();
  return FIELDGET("DATA").date();
}

// Step 14.2: the table's dates are not of the month directory's month.
bool dates_outside_month(const RebuildRun& run) {
  DBGOTOP();
  if (EOF_()) return false;
  const Date first = FIELDGET("DATA").date();
  DBGOBOTTOM();
  const Date last = FIELDGET("DATA").date();
  return first.year() != run.year() || first.month() != run.month() || last.year() != run.year();
}

// The day moved into the month of HH in the year M_ROK; a day the month
// does not have becomes its last day (the 31st into a 30-day month, the
// 29th of February into a common year).
Date moved_into_month(const Date& d, int year, int month) {
  if (d.empty()) return d;
  const int day = std::min(d.day(), Date::days_in_month(year, month));
  return Date::from_ymd(year, month, day);
}

// Day, month and the two-digit year kept, the century made 20.
Date in_century_20(const Date& d) {
  if (d.empty()) return d;
  const int year = 2000 + d.year() % 100;
  return Date::from_ymd(year, d.month(), std::min(d.day(), Date::days_in_month(year, d.month())));
}

void mark_second_positions() {
  if (!has_field("H_POZ") || !has_field("H_CON")) return;
  for_each_record([] {
    if (FIELDGET("H_POZ").text().find_first_not_of(' ') == std::string::npos && FIELDGET("H_CON").number() > 10)
      FIELDPUT("H_POZ", Value("2"));
  });
}

bool rebuild_document_table(RebuildRun& run, const DocumentTable& t) {
  const std::string m_rok = run.century_year();
  publics().set("M_ROK", m_rok);
  const std::string path = run.path(t.alias);
  if (!open_exclusive_or_report(t.area, path, t.alias)) return false;

  const bool move_dates = dates_outside_month(run) && !run.argument_is("0");

  if (t.triggered(shape_of(area(t.area)), TriggerInputs::of_run())) {
    OKNO_(std::string("Zaciagam ") + t.alias + ".dbf");
    rebuild_in_run(t.area, t.alias, path, t.structure, t.variant);
    DBSELECTAREA(t.area);
    if (t.variant == RebuildVariant::DocumentHeaders) mark_second_positions();
  }
  DBSELECTAREA(t.area);

  const std::string prepared = path + "_wz";
  if (!FILE_X("tylko.fan") && FILE_X(prepared + ".DBF")) {
    if (DBAPP(prepared)) erase_file(prepared + ".DBF");
  }

  if (!run.hh.empty() && run.hh[0] == '0' && LASTREC() > 0 && first_date().year() / 100 == 19)
    run.century_repair = true;
  if (run.century_repair) OKNO_("Konwertuje daty w pliku " + path, "");
  const bool konwer = FILE_X("KONWER.TXT") && move_dates && run.year() > 0 && run.month() >= 1 && run.month() <= 12;
  const int year = run.year(), month = run.month();
  for_each_record([&] {
    const Date d = FIELDGET("DATA").date();
    Date wanted = run.century_repair ? in_century_20(d) : d;
    if (konwer) wanted = moved_into_month(wanted, year, month);
    if (!(wanted == d)) FIELDPUT("DATA", Value(wanted));
    if (!run.century_repair) trim_leading("ODB");
  });

  const StructureConditions c = run.conditions();
  return build_catalogue_indexes(t.alias, run.hh, c);
}

}  // namespace

bool rebuild_document_lines(RebuildRun& run) { return rebuild_document_table(run, kLines); }
bool rebuild_document_headers(RebuildRun& run) { return rebuild_document_table(run, kHeaders); }

}  // namespace intra
