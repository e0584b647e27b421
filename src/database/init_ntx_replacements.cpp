/*
 * Takes in tables prepared outside the run by consuming them: a prepared name_.DBF replaces its
 * month table by rename, and a notebook transfer is copied into its target and then erased.
 */
#include "database/init_ntx_replacements.h"

#include "database/file_erase.h"
#include "database/init_ntx_run.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {

void ZMIEN_ZBIOR(std::string_view dir, std::string_view name) {
  const std::string base = std::string(dir) + "\\" + std::string(name);
  const std::string prepared = base + "_.DBF";
  if (!FILE_X(prepared)) return;
  FileSystem& fs = file_system();
  const std::string table = base + ".DBF";
  // When the old table cannot be erased, the rename is skipped, so the prepared file waits for a
  // later run.
  if (!erase_unless_open(fs, table)) return;
  fs.rename(prepared, table);
}

void take_in_note_copy(std::string_view note_file, std::string_view target, std::string_view alias,
                       int area, std::string_view required_field) {
  const std::string file(note_file);
  if (!FILE_X(file + ".dbf")) return;
  if (!open_exclusive(area, file, alias, 2)) return;
  bool taken = true;
  if (required_field.empty() || FIELDPOS(required_field) > 0) taken = DBCOPY(target);
  DBCLOSEAREA();
  if (taken) erase_unless_open(file_system(), file + ".dbf");
}

}  // namespace intra
