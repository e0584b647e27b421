#pragma once
// What a rebuild to a new structure (structure_rebuild.h) leaves behind
// when it is killed, and how the next lone start deals with it. Each table
// is rebuilt beside itself under names of its own, so a leftover tells
// which table it belongs to:
//
//   <path>_new.dbf (.dbt)  the new table being filled; the old one whole
//   <path>_ok.dbf          the new table complete and about to be put in
//                          place (its memo still <path>_new.dbt, or already
//                          moved to <path>.dbt)
//
// Nothing of these is ever overwritten or erased unseen:
//   - a <path>_ok.dbf is complete: the putting in place is finished;
//   - a <path>_new.dbf is taken back when <path>.dbf is missing or holds
//     fewer records, otherwise kept under a dated name <path>_<yyyymmdd>
//     (then _<yyyymmdd>_2 and so on when that is taken);
// each with a line in bledy.txt (note_in_error_log, doklej_txt.h) and a brief message.
//
//   recover_interrupted_rebuilds({"24\\05", ".", "fv_zam", "fv_zal"});
//
// Run where the station is alone and before the tables are opened: at the
// start of the index rebuild. A table still open somewhere is left alone
// (its leftover stays for the next start).
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"

namespace intra {

std::string rebuild_building_name(std::string_view path);  // <path>_new
std::string rebuild_complete_name(std::string_view path);  // <path>_ok

// Looks for leftovers in each directory ("." the working directory) and
// deals with every one as above. The number of leftovers dealt with.
int recover_interrupted_rebuilds(const std::vector<std::string>& directories, FileSystem& fs = file_system());

// The leftover of one table, when there is one (see above). `may_take_back`
// false: a <path>_new.dbf is always kept under a dated name (the table is
// in use by the caller). True when there was a leftover.
bool recover_interrupted_rebuild(std::string_view path, bool may_take_back, FileSystem& fs = file_system());

// Puts a complete <path>_ok.dbf (with <path>_new.dbt when there is one) in
// the place of <path>.dbf: the memo first, then the table in one step; an
// old memo the new table has no use for is erased last. False when a step
// failed (the leftover stays for the next start).
bool put_complete_rebuild_in_place(std::string_view path, FileSystem& fs = file_system());

}  // namespace intra
