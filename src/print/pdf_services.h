#pragma once
// Puts the PDF writer into the viewer's services: Alt+P's request,
// answered when the viewer has closed, and the PDF that Alt+E mails are
// both made by PDF_Z_PLIKU.
//
//   connect_pdf_services(viewer_services());   // once, at start-up
#include "print/viewer_services.h"

namespace intra {

void connect_pdf_services(ViewerServices& services);

}  // namespace intra
