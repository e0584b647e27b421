/*
 * Runs the viewer alone over one file. It connects the viewer's services, sets the station to 0
 * and the print-file name built from that number, checks that the file exists, and then shows it.
 */
#include "main/view_mode.h"

#include <string>

#include "main/exit_codes.h"
#include "main/viewer_wiring.h"
#include "print/view_druk.h"
#include "runtime/public_variables.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"

namespace intra {

int view_only(std::string_view file) {
  connect_viewer_services();
  PublicVariables& vars = publics();
  constexpr long kNoStation = 0;
  // Both publics are set before the file check, so they hold on the failure path too.
  vars.set("STACJA", kNoStation);
  vars.set("PLIK", "rob\\wydruk" + STR2(kNoStation) + ".prn");
  if (!file_system().exists(file)) {
    OKNO_("Brak pliku " + std::string(file));
    return exit_code::kFailed;
  }
  VIEW_DRUK("", file);
  return exit_code::kDone;
}

}  // namespace intra
