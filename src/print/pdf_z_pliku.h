#pragma once
// PDF_Z_PLIKU: the PDF file of a print file, under a name the user gives.
// It asks for the name in a frame in the middle of the screen ("nazwa
// pliku PDF:", 30 characters); an empty answer or Esc takes the default,
// the file's name without its first four and last four characters
// (rob\wydruk01.prn gives wydruk01). The screen and the cursor are put back
// afterwards.
//
//   std::string pdf = PDF_Z_PLIKU("rob\\wydruk01.prn");   // "PDF\wydruk01.PDF", "" when none
//
// A file that does not exist gives "Brak " + its name and "".
#include <string>
#include <string_view>

#include "screen/console.h"
#include "storage/file_system.h"

namespace intra {

std::string PDF_Z_PLIKU(std::string_view file, Console& con = console(), FileSystem& fs = file_system());

// The name PDF_Z_PLIKU offers for `file`. Where cutting four characters
// from each end leaves nothing, the file's own name without its directory
// and extension.
std::string default_pdf_name(std::string_view file);

}  // namespace intra
