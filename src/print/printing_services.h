#pragma once
// Connects the viewer's printing keys (F5, Alt+F5, Ctrl+F5) and the
// editor's F5 to the printer-ready prompt and the printout.
#include "print/viewer_services.h"

namespace intra {

void connect_printing_services(ViewerServices& services);

}  // namespace intra
