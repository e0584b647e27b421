#pragma once
// What the steps of the index rebuild run (INIT_NTX) share: the month
// directory, the start argument, the century flag that one table raises
// for the next ones, and the few ways the steps open and walk their tables.
//
// Every table of the run is opened exclusively; a walk over all records
// runs in record order with the indexes detached (they are built afresh
// afterwards anyway) and writes a record only where a value changes, so a
// second run over a repaired table writes nothing.
#include <functional>
#include <string>
#include <string_view>

#include "database/structure_conditions.h"
#include "database/structure_rebuild.h"
#include "runtime/date.h"

namespace intra {

struct RebuildRun {
  std::string hh;   // month directory, e.g. "24\05"
  std::string www;  // start argument
  // Dates of the first century stored as 19yy in a month of 20yy: raised by
  // the document lines and applied to the headers and settlements as well.
  bool century_repair = false;

  // The start argument begins with `prefix` (prefix rule of `=`).
  bool argument_is(std::string_view prefix) const;
  // A month table's path: HH + "\" + name.
  std::string path(std::string_view name) const;
  // Conditions of this start: markers, company names, HH, the fields of
  // `as` when it is open.
  StructureConditions conditions() const;
  // "20" + the year of HH ("19" when HH begins with "9").
  std::string century_year() const;
  // The same year and the month of HH as numbers; 0 for a malformed HH.
  int year() const;
  int month() const;
};

// The rebuild of the table open in `area` to its current structure as the
// run does it: the new table opened exclusively with 20 tries and left
// open so; its indexes are built later in the table's step. False when the
// records could not even be copied out (the old table is still open).
bool rebuild_in_run(int area, std::string_view alias, std::string_view path, StructureFunction structure,
                    RebuildVariant variant = RebuildVariant::Plain, bool merge_second_copy = false);

// Today's date from the run's clock.
Date run_today();

// Selects `area` and opens `file` exclusively with `tries` under `alias`;
// then says and keeps what a copy cut short left of it (cut_short_data.h).
bool open_exclusive(int area, std::string_view file, std::string_view alias, int tries = 20);
// The same; a failure shows "Plik " + file + " niedostepny".
bool open_exclusive_or_report(int area, std::string_view file, std::string_view alias, int tries = 20);
void report_unavailable(std::string_view file);

// Runs `block` on every visible record of the selected area in record
// order, its indexes detached first.
void for_each_record(const std::function<void()>& block);

// Field helpers on the current record of the selected area; a field that
// does not exist is left alone. Each writes only when the value changes.
void put_if_changed(std::string_view field, const Value& value);
void trim_leading(std::string_view field);
bool has_field(std::string_view field);

// Erases a file when it exists and nobody else holds it.
void erase_file(std::string_view file);

}  // namespace intra
