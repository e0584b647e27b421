#include "database/structure_rebuild.h"

#include <optional>
#include <string>

#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/structure_string.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"
#include "runtime/run_error.h"
#include "runtime/text_comparison.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

const std::string kCopy = kRebuildCopy;

// The rebuild cannot go back once the old file is being replaced: the
// tables are closed and the program ends, the records safe in xxx.dbf.
[[noreturn]] void give_up(const std::string& path) {
  OKNO_("Plik " + path + " niedostepny");
  DBCLOSEALL();
  throw QuitProgram{1};
}

// Moves the records of an earlier rebuild that ended half-way out of the
// way of this one's copy. False when all hundred names are taken.
bool keep_leftover_copy(FileSystem& fs) {
  if (!fs.exists(kCopy + ".dbf")) return true;
  for (long n = 1; n <= 99; ++n) {
    const std::string kept = kCopy + STR2(n);
    if (fs.exists(kept + ".dbf") || fs.exists(kept + ".dbt")) continue;
    if (!fs.rename(kCopy + ".dbf", kept + ".dbf")) return false;
    if (fs.exists(kCopy + ".dbt")) fs.rename(kCopy + ".dbt", kept + ".dbt");
    return true;
  }
  return false;
}

void erase_copy(FileSystem& fs) {
  erase_unless_open(fs, kCopy + ".dbf");
  erase_unless_open(fs, kCopy + ".dbt");
}

bool shows_deleted_in_copy(RebuildVariant v) {
  return v == RebuildVariant::DocumentLines || v == RebuildVariant::DocumentHeaders;
}

// Step 1: the records into xxx.dbf, the old table closed. False with the
// old table untouched and still open.
bool copy_out(RebuildVariant variant) {
  std::optional<ShowDeletedRecords> shown;
  if (shows_deleted_in_copy(variant)) shown.emplace();
  if (!DBCOPY(kCopy)) {
    erase_copy(file_system());
    return false;
  }
  DBCLOSEAREA();
  return true;
}

// Steps 4 and 5: the records back, then the second copy once.
bool append_back(const StructureRebuild& r) {
  const AppendMatch match = r.variant == RebuildVariant::Stock ? AppendMatch::SameTypeOnly : AppendMatch::ByName;
  std::optional<ShowDeletedRecords> shown;
  if (r.variant == RebuildVariant::DocumentHeaders) shown.emplace();
  if (!DBAPP(kCopy, match)) return false;
  FileSystem& fs = file_system();
  const std::string second = r.path + "_2";
  if (r.merge_second_copy && text_equals(publics().text("WWW"), "3") && fs.exists(second + ".DBF")) {
    if (!DBAPP(second, match)) return false;
    // Renamed, not erased: the copy stays at hand, and is merged once only.
    fs.remove(second + ".DB_");
    fs.rename(second + ".DBF", second + ".DB_");
  }
  return true;
}

}  // namespace

StructureConditions run_structure_conditions() {
  StructureConditions c;
  c.set_company(company_names_of_firma());
  c.set_month_directory(publics().text("HH"));
  const int stock = SELECT("as");
  if (stock > 0) c.set_stock_fields(area(stock).field_list());
  return c;
}

bool rebuild_structure(const StructureRebuild& r, CallSite caller) {
  FileSystem& fs = file_system();
  if (!DBSELECTAREA(r.area) || !USED()) return false;
  if (!keep_leftover_copy(fs)) {
    OKNO_("Plik " + kCopy + " niedostepny");
    return false;
  }
  StructureConditions c = r.conditions ? r.conditions() : run_structure_conditions();
  c.set_old_fields(AFIELDS());
  const std::vector<FieldSpec> fields = r.structure(c);

  if (!copy_out(r.variant)) return false;
  if (r.variant == RebuildVariant::EraseFirst && !erase_unless_open(fs, r.path + ".dbf")) give_up(r.path);
  if (!TWORZ(structure_string(r.path, fields), {}, 0, CallSite::here(), caller)) give_up(r.path);

  DBSELECTAREA(r.area);
  if (!NET_USE(r.path, r.alias, true, r.tries)) give_up(r.path);
  if (!append_back(r)) give_up(r.path);
  if (r.build_indexes && !r.build_indexes()) give_up(r.path);
  DBSELECTAREA(r.area);
  // The records are in the new table for good before their copy goes: a
  // commit that fails keeps xxx.dbf.
  if (!DBCOMMIT()) give_up(r.path);
  erase_copy(fs);
  if (r.stay_exclusive) return true;

  DBCLOSEAREA();
  if (!NET_USE(r.path, r.alias, false, 1)) give_up(r.path);
  return true;
}

}  // namespace intra
