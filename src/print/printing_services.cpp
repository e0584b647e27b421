/*
 * Fills the viewer's two printing hooks with the printer-ready prompt DRUKOWAC and the file
 * printout FILETOPRINTER.
 */
#include "print/printing_services.h"

#include "print/drukowac.h"
#include "print/filetoprinter.h"

namespace intra {

void connect_printing_services(ViewerServices& services) {
  services.drukowac = [] { return DRUKOWAC(); };
  services.file_to_printer = [](const std::string& file) { FILETOPRINTER(file); };
}

}  // namespace intra
