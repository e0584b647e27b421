#pragma once
// TWORZ_PDF: writes the print file `file` as the PDF file "PDF\" + name +
// ".PDF" (the directory PDF made when missing, the file replaced) and
// returns that path:
//
//   std::string pdf = TWORZ_PDF("rob\\wydruk01.prn", "wydruk01");  // "PDF\wydruk01.PDF"
//
// Each page holds 60 lines of the file, from y = 820 down by 13 points,
// starting at x = 22; form feeds are no page breaks and image lines are
// drawn as empty lines. "Tworze " + path is shown for 3 seconds first. When
// the file cannot be read or the PDF cannot be written whole, a message
// says so, no PDF is left and the result is "".
#include <string>
#include <string_view>

#include "screen/console.h"
#include "storage/file_system.h"

namespace intra {

std::string TWORZ_PDF(std::string_view file, std::string_view name, Console& con = console(),
                      FileSystem& fs = file_system());

}  // namespace intra
