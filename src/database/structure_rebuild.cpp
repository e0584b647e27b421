#include "database/structure_rebuild.h"

#include <optional>
#include <string>

#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/rebuild_leftovers.h"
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
constexpr char kNewAlias[] = "przebudowa";

// A rebuild that cannot go on: the tables are closed and the program ends.
// The old table is whole until the new one is put in its place, and the
// new one is whole from then on.
[[noreturn]] void give_up(const std::string& path) {
  OKNO_("Plik " + path + " niedostepny");
  DBCLOSEALL();
  throw QuitProgram{1};
}

// Moves the records some step left in xxx.dbf out of the way of this
// rebuild's copy. False when all hundred names are taken.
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

// The new table of a rebuild that gave up before putting it in place: the
// old table holds every record, so it goes.
void erase_new_table(FileSystem& fs, const std::string& path) {
  for (const std::string& name : {rebuild_building_name(path), rebuild_complete_name(path)}) {
    erase_unless_open(fs, name + ".dbf");
    erase_unless_open(fs, name + ".dbt");
  }
}

bool shows_deleted_in_copy(RebuildVariant v) {
  return v == RebuildVariant::DocumentLines || v == RebuildVariant::DocumentHeaders;
}

// Step 1: the records into xxx.dbf; the old table stays open. False with
// the old table untouched.
bool copy_out(RebuildVariant variant) {
  std::optional<ShowDeletedRecords> shown;
  if (shows_deleted_in_copy(variant)) shown.emplace();
  if (DBCOPY(kCopy)) return true;
  erase_copy(file_system());
  return false;
}

bool merges_second_copy(const StructureRebuild& r) {
  return r.merge_second_copy && text_equals(publics().text("WWW"), "3") && file_system().exists(r.path + "_2.DBF");
}

// Steps 2 to 5 beside the old table: <path>_new created, the records of
// xxx.dbf and of the second copy appended, on disk for good, closed, and
// named <path>_ok once complete. The old table's area is selected again.
bool build_beside(const StructureRebuild& r, const std::vector<FieldSpec>& fields, const CallSite& caller) {
  FileSystem& fs = file_system();
  const std::string fresh = rebuild_building_name(r.path);
  bool built = DBSELECTAREA(0) && TWORZ(structure_string(fresh, fields), {}, 0, CallSite::here(), caller) &&
               NET_USE(fresh, kNewAlias, true, 1);
  if (built) {
    const AppendMatch match = r.variant == RebuildVariant::Stock ? AppendMatch::SameTypeOnly : AppendMatch::ByName;
    std::optional<ShowDeletedRecords> shown;
    if (r.variant == RebuildVariant::DocumentHeaders) shown.emplace();
    built = DBAPP(kCopy, match) && (!merges_second_copy(r) || DBAPP(r.path + "_2", match)) && DBCOMMIT();
  }
  if (SELECT(kNewAlias) > 0) {
    DBSELECTAREA(kNewAlias);
    built = DBCLOSEAREA() && built;
  }
  built = built && fs.rename(fresh + ".dbf", rebuild_complete_name(r.path) + ".dbf");
  DBSELECTAREA(r.area);
  return built;
}

// Step 6: the new table in the old one's place. The old table is opened
// exclusively first, so no other station has it at that moment, and held
// while the name passes to the new one.
void put_in_place(const StructureRebuild& r) {
  FileSystem& fs = file_system();
  DBSELECTAREA(r.area);
  DBCLOSEAREA();
  if (!NET_USE(r.path, r.alias, true, r.tries)) {
    erase_new_table(fs, r.path);
    erase_copy(fs);
    give_up(r.path);
  }
  const bool placed = put_complete_rebuild_in_place(r.path, fs);
  DBCLOSEAREA();
  // Not placed: <path>_ok stays complete, and the next lone start puts it
  // in place.
  if (!placed) give_up(r.path);
  if (merges_second_copy(r)) {
    // Renamed, not erased: the copy stays at hand, and is merged once only.
    const std::string second = r.path + "_2";
    fs.remove(second + ".DB_");
    fs.rename(second + ".DBF", second + ".DB_");
  }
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
  // A leftover of an earlier rebuild of this table is never overwritten;
  // the table being open here, it is only kept aside.
  recover_interrupted_rebuild(r.path, false, fs);
  StructureConditions c = r.conditions ? r.conditions() : run_structure_conditions();
  c.set_old_fields(AFIELDS());
  const std::vector<FieldSpec> fields = r.structure(c);

  if (!copy_out(r.variant)) return false;
  if (!build_beside(r, fields, caller)) {
    // The old table is untouched and still open; the run goes on with it.
    erase_new_table(fs, r.path);
    erase_copy(fs);
    OKNO_("Plik " + r.path + " niedostepny");
    return false;
  }
  put_in_place(r);

  DBSELECTAREA(r.area);
  if (!NET_USE(r.path, r.alias, true, r.tries)) give_up(r.path);
  if (r.build_indexes && !r.build_indexes()) give_up(r.path);
  DBSELECTAREA(r.area);
  erase_copy(fs);
  if (r.stay_exclusive) return true;

  DBCLOSEAREA();
  if (!NET_USE(r.path, r.alias, false, 1)) give_up(r.path);
  return true;
}

}  // namespace intra
