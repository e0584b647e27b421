#include "session/network_session.h"

#include "database/record_locks.h"
#include "runtime/public_variables.h"
#include "session/station_map.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/memory_variable_file.h"
#include "storage/share_mode.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// "0" at this station's position; every other position is left as the
// other stations keep it.
void free_own_position() {
  if (!USED() || FIELDPOS("ST") == 0) return;
  DBGOTOP();
  if (EOF_() || !REC_LOCK(20)) return;  // the mark stays: the next lone start reports it
  const double station = publics().number("STACJA");
  if (station >= 1) FIELDPUT("ST", with_mark(FIELDGET("ST").text(), static_cast<std::size_t>(station), '0'));
  DBCOMMIT();
  DBUNLOCK();
}

bool held_by_another(std::string_view name) {
  const std::unique_ptr<File> probe = file_system().open(name, OpenMode::ReadWrite);
  return probe && take_share_mode(*probe, true) == ShareResult::Conflict;
}

}  // namespace

bool OUT_NET() {
  const int before = SELECT();
  DBSELECTAREA(kCompanyArea);
  free_own_position();
  DBSELECTAREA(before);

  // The copy is replaced in one step once the new one is written whole
  // (MVSAVE), so a full disk leaves the old one, never none; one another
  // station has open is left as it is, as an erase of it would fail.
  if (!FILE_X("PARAMETR.TXT") || !held_by_another("PARAMETR.TXT")) MVSAVE("parametr.txt", "J_*", true, false);
  return true;
}

}  // namespace intra
