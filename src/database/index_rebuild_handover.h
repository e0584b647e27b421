#pragma once
// The way from the table opening to the index rebuild. INIT_DBF hands over
// to the rebuild run (INIT_NTX) when the stock index is missing or the
// barcode must be widened, and INIT_NTX ends by calling INIT_DBF; the two
// libraries meet here instead of calling each other, and the start-up
// installs the rebuild:
//
//   set_index_rebuild([] { return INIT_NTX(); });   // once, at start-up
//   ok = INDEKSOWAC ? start_index_rebuild() : INIT_DBF();
//
// Every rebuild of a run goes through start_index_rebuild(), which knows
// while one is running, so the opening at its end never starts another
// one from inside it (that is how the opening breaks the cycle of a stock
// table that the rebuild cannot give the barcode the opening asks for).
//
// Without a rebuild installed nothing may be opened without its index:
// start_index_rebuild() shows "Trzeba przebudowac indeksy" for 5 seconds and
// gives false, and the start ends.
#include <functional>

namespace intra {

inline constexpr char kIndexRebuildNeeded[] = "Trzeba przebudowac indeksy";

// Installs the run's index rebuild; an empty function removes it.
void set_index_rebuild(std::function<bool()> rebuild);

// Runs the installed rebuild and gives its result. False, after the
// message above, when none is installed or one is already running.
bool start_index_rebuild();

// Whether a rebuild started by start_index_rebuild() has not returned yet.
bool index_rebuild_running();

}  // namespace intra
