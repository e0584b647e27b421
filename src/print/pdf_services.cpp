/*
 * Sets the viewer's make_pdf service to call PDF_Z_PLIKU with the default console and file system.
 */
#include "print/pdf_services.h"

#include "print/pdf_z_pliku.h"

namespace intra {

void connect_pdf_services(ViewerServices& services) {
  services.make_pdf = [](const std::string& file) { return PDF_Z_PLIKU(file); };
}

}  // namespace intra
