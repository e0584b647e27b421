#pragma once
// The rebuild of a table to its current structure without losing its data,
// the same sequence for every table the opening (INIT_DBF) and the index
// rebuild (INIT_NTX) bring up to date. The new table is built beside the
// old one under a name of its own and takes the old one's place in one
// step once complete, so a rebuild killed at any moment leaves the old
// table whole (or the new one whole):
//
//   1. every record not marked deleted is copied into xxx.dbf in the
//      working directory (the old table's structure); the table stays open;
//   2. <path>_new created from the current field list (TWORZ) in a free
//      work area, opened exclusively;
//   3. the records of xxx.dbf appended, fields matched by name;
//   4. with a start argument beginning with "3" and `merge_second_copy`,
//      <path>_2.DBF appended too;
//   5. <path>_new committed to disk, closed and renamed <path>_ok: complete;
//   6. the old table closed and opened exclusively with `tries` tries (no
//      other station has it now), <path>_ok (and its memo) put in its place
//      (rebuild_leftovers.h), <path>_2.DBF renamed to <path>_2.DB_ so that
//      it is merged once only;
//   7. the new table opened exclusively with `tries` tries in `area`, the
//      indexes built (`build_indexes`), xxx.dbf erased, and the table
//      reopened shared with 1 try, or left open exclusively.
//
//   StructureRebuild zo;
//   zo.area = 3; zo.alias = "zo"; zo.path = "24\\05\\zo";
//   zo.structure = zo_structure; zo.merge_second_copy = true;
//   zo.build_indexes = [] { return build_catalogue_indexes("zo", HH, c); };
//   if (!rebuild_structure(zo)) ...   // the old table is still open as it was
//
// Until step 6 a failure (a full disk, TWORZ without a scratch file) gives
// false with the old table untouched and open, and the new one erased.
// From step 6 on, a failure cannot be mended by going on: when the old
// table cannot be had exclusively (another station holds it), the new table
// cannot be put in place or opened, or the reopen fails, "Plik " + path +
// " niedostepny" is shown, every table is closed and the program ends
// (QuitProgram, exit code 1: a failure), with the old table whole (the new
// one erased) or the new one whole in its place (a complete <path>_ok the
// next lone start puts there).
//
// A leftover of an interrupted rebuild of this table found here is kept
// under a dated name (rebuild_leftovers.h), never overwritten. A xxx.dbf
// found at the start (another step may have left its only copy there) is
// moved to xxx01.dbf (the first of xxx01..xxx99 that is free).
#include <functional>
#include <string>
#include <vector>

#include "database/call_site.h"
#include "database/structure_conditions.h"
#include "storage/table.h"

namespace intra {

// Where the records of a table wait while it is created anew.
inline constexpr char kRebuildCopy[] = "xxx";

enum class RebuildVariant {
  Plain,
  // The stock table `as`: a field is copied back only when both tables give
  // it the same type, and a record that cannot be appended within one
  // second is skipped.
  Stock,
  // `dow`: copied with deleted records shown, and appended back without
  // them.
  DocumentLines,
  // `dowod`: copied and appended back with deleted records shown, so they
  // stay in the table, still marked deleted.
  DocumentHeaders,
};

// The field list of a table for the conditions of this start
// (structures.h).
using StructureFunction = std::function<std::vector<FieldSpec>(const StructureConditions&)>;

struct StructureRebuild {
  int area = 0;       // the work area the old table is open in
  std::string alias;  // the alias the new table is opened under
  std::string path;   // the table without extension, e.g. "24\05\zo"
  StructureFunction structure;
  int tries = 1;                 // exclusive open of the new table (20 in INIT_NTX)
  bool stay_exclusive = false;   // false: closed and reopened shared at the end
  bool merge_second_copy = false;  // <path>_2.DBF with a start argument "3..."
  RebuildVariant variant = RebuildVariant::Plain;
  // Builds the new table's indexes; called with the new table open
  // exclusively in `area`, selected. False ends the rebuild as a failed
  // reopen does. Empty: no indexes.
  std::function<bool()> build_indexes;
  // The conditions the field list is computed from. Empty: markers read
  // afresh (FILE_X), the names of the company record open as "firma", the
  // month directory HH, the fields of `as` when it is open, and always the
  // old table's own fields.
  std::function<StructureConditions()> conditions;
};

// Rebuilds the table open in `rebuild.area`. True when the new table is
// open in that area under its alias (shared, or exclusively when
// `stay_exclusive`). False, without a message, when the records could not
// even be copied out (the run's error handler was told): nothing was
// changed and the old table is still open. Every later failure ends the
// program as described above. `caller` is named in DOWOD.LOG when the
// documents-header table is created.
bool rebuild_structure(const StructureRebuild& rebuild, CallSite caller = CallSite::here());

// The conditions of this start for a table about to be rebuilt: markers by
// FILE_X, the company names of "firma", HH, the fields of `as` when open.
StructureConditions run_structure_conditions();

}  // namespace intra
