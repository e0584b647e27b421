// Step 3: the payment orders PP keep the last 30 days once they are more
// than 200; the older ones go to the year's archive PP20<YY>.
//
// No order is ever only in a scratch file: PP stays whole until the old
// orders are in the archive for good, and is then replaced in one step by
// a table of the kept ones built beside it (PP_new, then PP_ok, as every
// rebuild to a new structure does: rebuild_leftovers.h). When the archive
// cannot be had, nothing moves and the next run tries again; a kill leaves
// PP whole (at worst the old orders are in the archive and still in PP, so
// the next run archives them twice: never lost).
#include "database/aux_common.h"
#include "database/auxiliary_steps.h"
#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/rebuild_leftovers.h"
#include "database/structures.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kArea = 19;
constexpr std::uint32_t kKeptRecords = 200;
constexpr char kOld[] = "xxx";
constexpr char kKept[] = "yyy";
constexpr char kTable[] = "PP";

// Older than the cutoff, an empty date counting as long ago.
bool before(const Value& v, Date cutoff) {
  const Date d = v.is_date() ? v.date() : Date();
  return d.empty() || d < cutoff;
}

void erase_table(const std::string& name) {
  erase_unless_open(file_system(), name + ".dbf");
  erase_unless_open(file_system(), name + ".dbt");
}

// PP_new with the current structure and the kept orders of yyy.dbf, on
// disk for good; PP's area selected again. It becomes PP_ok (complete,
// to be put in place even by the next start's recovery) only once the old
// orders are in the archive. False with nothing of it left.
bool build_kept_table() {
  const std::string fresh = rebuild_building_name(kTable);
  bool built = DBSELECTAREA(0) && aux::create_table(fresh, pp_structure) && NET_USE(fresh, "pp_nowe", true, 1);
  if (built) {
    built = DBAPP(kKept) && DBCOMMIT();
    DBCLOSEAREA();
  }
  if (!built) erase_table(fresh);
  DBSELECTAREA(kArea);
  return built;
}

// The old orders of xxx.dbf into the archive, on disk for good: xxx.dbf
// renamed to it when it is new, appended when it exists. False when the
// archive could not be had (busy, or a full disk): then nothing was added.
bool archive_old_orders(const std::string& archive) {
  FileSystem& fs = file_system();
  if (!FILE_X(archive + ".DBF")) return fs.rename(std::string(kOld) + ".dbf", archive + ".DBF");
  const int pp = SELECT();
  bool archived = DBSELECTAREA(0) && NET_USE(archive, "pp_arc", true, 20);
  if (archived) {
    const std::uint32_t before_append = LASTREC();
    archived = DBAPP(kOld) && DBCOMMIT();
    // A part appended before a failure is marked deleted again, so that
    // the next run's archiving does not add it twice.
    if (!archived) {
      for (std::uint32_t n = before_append + 1; n <= LASTREC(); ++n)
        if (DBGOTO(n)) DBDELETE();
      DBCOMMIT();
    }
    DBCLOSEAREA();
  }
  DBSELECTAREA(pp);
  return archived;
}

}  // namespace

void payment_orders() {
  if (!FILE_X("PP.DBF") || !aux::open_in_area(kArea, kTable, "pp_dbf", true, 20)) return;
  if (LASTREC() <= kKeptRecords) {
    DBCLOSEAREA();
    return;
  }
  const Date cutoff = aux::today().plus_days(-30);
  const bool has_dr = aux::has_field("DATA_DR");
  const auto old = [&] { return (has_dr && before(FIELDGET("DATA_DR"), cutoff)) || before(FIELDGET("DATA"), cutoff); };
  const std::string archive = "PP20" + aux::month_directory().substr(0, 2);
  // Both copies are scratch: PP holds every order until it is replaced.
  const bool prepared = DBCOPY(kOld, old) && DBCOPY(kKept, [&] { return !old(); }) && build_kept_table();
  const bool archived = prepared && archive_old_orders(archive);
  const std::string fresh = rebuild_building_name(kTable);
  // PP is held exclusively here, so nobody has it while it is replaced.
  const bool replaced = archived && file_system().rename(fresh + ".dbf", rebuild_complete_name(kTable) + ".dbf") &&
                        put_complete_rebuild_in_place(kTable);
  DBCLOSEAREA();
  if (!replaced) erase_table(fresh);
  erase_table(kOld);
  erase_table(kKept);
  if (!prepared) OKNO_("Polecenia PP.DBF nie przeniesione - zostaja w PP.DBF", 3);
  else if (!archived) OKNO_("Archiwum " + archive + ".DBF niedostepne - polecenia zostaja w PP.DBF", 3);
}

}  // namespace intra
