#pragma once
// MAIN, the program's only entry routine: run-time settings, public
// variables, banner, start argument, station registration, tables, print
// file name, key names, parameters, the declaration screen, station release.
#include <optional>
#include <string>
#include <string_view>

#include <functional>

namespace intra {

// What a run does between the opening of the tables and the release of the
// station, and whether it may rebuild the indexes on the way.
struct RunPlan {
  // Step 17; the declaration screen INTRASTAT when empty.
  std::function<void()> declaration;
  // False: a rebuild that is due is not made; the run ends before the
  // tables, freeing the station, and `rebuild_due` (when given) is set.
  bool may_rebuild = true;
  bool* rebuild_due = nullptr;
  // Set when the tables could not be opened (the failing routine has said why).
  bool* tables_failed = nullptr;
  // Set when no station could be had.
  bool* no_station = nullptr;
};

// Runs the start-up sequence and the declaration once; returns the process
// exit code (exit_codes.h): 0 after a normal end, Esc on the form included;
// 1 when the station, the tables or the declaration could not be had, after
// the failing step's message. Needs the run's console, clock and file
// system installed.
int MAIN(std::optional<std::string_view> start_argument, const RunPlan& plan = {});

// MAIN with the termination routine on every way out: a normal end, an
// early end of the sequence, a quit chosen in the error handler (whose exit
// code it returns) or an exception passing through.
int run_program(std::optional<std::string_view> start_argument, const RunPlan& plan = {});

// Step 1: the run-time settings every other routine relies on.
void apply_run_settings();

// The banner written at the top of the screen; it stays under the start-up messages.
std::string banner_text();

}  // namespace intra
