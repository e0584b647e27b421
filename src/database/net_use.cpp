/*
 * Opens a table in the selected area, shared or exclusive, and keeps retrying while the failure is
 * a network error. An exclusive open shows a notice unless it is of the station's scratch files.
 */
#include "database/net_use.h"

#include <string>

#include "runtime/ascii_case.h"
#include "screen/message_window.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr double kWaitBetweenTries = 1;

// Opening these says nothing: they are the workstation's own scratch files.
bool opened_quietly(std::string_view file) {
  const std::string name = upper_ascii(file);
  return name.starts_with("ROB\\") || name.starts_with("STRUKT");
}

}  // namespace

bool NET_USE(std::string_view file, std::string_view alias, bool exclusive, int tries) {
  Console& con = console();
  const ScreenUnderMessage screen_under(con);
  if (exclusive && !opened_quietly(file)) OKNO_("Otwieram plik " + std::string(file) + ".dbf", "", con);
  for (int used = 0;;) {
    // The third argument is the shared flag, so an exclusive open passes false.
    if (DBUSEAREA(file, alias, !exclusive)) return true;
    if (!NETERR()) return false;
    con.inkey(kWaitBetweenTries);
    ++used;
    // The count is checked after the wait. With 20 the call gives up after the twentieth failed
    // try; with 0 it retries until the open succeeds or fails for another reason.
    if (tries != 0 && used >= tries) return false;
  }
}

}  // namespace intra
