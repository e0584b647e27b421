/*
 * Connects every viewer service. Printing and PDF use their own connect routines, then come the
 * calculator and the editor, which receives the file and its character set.
 */
#include "main/viewer_wiring.h"

#include "print/pdf_services.h"
#include "print/printing_services.h"
#include "print/viewer_services.h"
#include "tools/calculator.h"
#include "print/medit.h"

namespace intra {

void connect_viewer_services() {
  ViewerServices& services = viewer_services();
  connect_printing_services(services);
  connect_pdf_services(services);
  services.kalk = [] { KALK(); };
  services.medit = [](const std::string& file, PrintFileCharset charset) { MEDIT(file, charset); };
}

}  // namespace intra
