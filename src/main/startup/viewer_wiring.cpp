/*
 * Connects the viewer's calculator and editor hooks so that the viewer's keys call KALK and MEDIT.
 */
#include "main/startup/viewer_wiring.h"

#include "print/viewer_services.h"
#include "tools/calculator.h"
#include "tools/medit.h"

namespace intra {

void connect_viewer_services() {
  ViewerServices& services = viewer_services();
  services.kalk = [] { KALK(); };
  services.medit = [](const std::string& file) { MEDIT(file); };
}

}  // namespace intra
