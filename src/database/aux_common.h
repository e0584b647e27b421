#pragma once
// What the auxiliary steps share: today's date from the run's clock, the
// session values they read (HH, WWW, STACJA), opening a table in a fixed
// work area, field tests on the selected area, the rebuild of an auxiliary
// table to its newest field list, and the directory listings of the
// clean-ups. Everything goes through the run's clock, file system and work
// areas.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/structure_conditions.h"
#include "database/structure_rebuild.h"
#include "runtime/date.h"
#include "runtime/value.h"
#include "storage/file_system.h"
#include "storage/table.h"

namespace intra::aux {

Date today();
std::string month_directory();  // HH, e.g. "24\05"
std::string station_suffix();   // STR2(STACJA)
// The start argument WWW begins with `prefix` (the prefix rule of `=`, so
// an empty argument begins only with "").
bool start_argument_is(std::string_view prefix);
// The conditions of the structures: markers read afresh, the company's
// names from `firma` when it is open, the month directory.
StructureConditions structure_conditions();

// Selects `area` and opens `file` in it, exclusively or shared, with
// NET_USE's tries; the area is left selected either way.
bool open_in_area(int area, std::string_view file, std::string_view alias, bool exclusive, int tries);
void close_area(int area);

// Fields of the selected area.
bool has_field(std::string_view name);
int field_width(std::string_view name);  // 0 when the field is missing

// The rebuild (structure_rebuild.h) of the auxiliary table open in the
// selected area to its newest field list, reopened exclusively in the
// same area under the same alias with `tries` tries and left open there
// without indexes. A new table that cannot be opened ends the program with
// the data in xxx.dbf; false only when nothing was changed.
bool rebuild_auxiliary_table(std::string_view file, const StructureFunction& structure, int tries);

// The field is assigned on the selected area's current record when the
// table has it; a text is cut or padded to the field by the engine.
void put_if(std::string_view field, const Value& value);
// The text right-aligned in `width` characters (cut on the left when
// longer), as STR and PADL give it.
std::string right_aligned(std::string_view text, std::size_t width);
std::string trimmed(std::string_view text);  // leading and trailing blanks removed

// The progress bar of long loops: at row 17, column 33, the share done
// (record `done` of `total`, in whole percent) and "% "; at row 18 a bar of
// full blocks, one per 1/35 of the table.
void show_progress(std::uint32_t done, std::uint32_t total);

// The table created from its newest field list (structures.h), left closed.
bool create_table(std::string_view file, const StructureFunction& structure);

// Files (no directories) matching a DOS pattern, e.g. "ROB\*".
std::vector<DirectoryEntry> files_matching(std::string_view pattern);
// The directory part of a pattern with its backslash ("ROB\" for
// "ROB\*"), "" for the working directory.
std::string directory_of(std::string_view pattern);
// Erases a file unless another open holds it.
bool erase(std::string_view name);
bool contains_wydruk(std::string_view name);  // "WYDRUK" in the name, in capitals

}  // namespace intra::aux
