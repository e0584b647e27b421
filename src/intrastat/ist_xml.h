#pragma once
// Declaration -> the IST declaration file's text, on values alone: lines 1
// to 8 (prologue, root, the declaration's header with its totals, the
// obliged party), one Towar element per counted position (PozId > 0) in the
// order of the positions, the person filling it in and the end tags; every
// line ends with CR LF. Texts are converted from code page 852 to
// ISO-8859-2 and made safe for attributes (xml_values.h). Layout:
// docs/formats/ist_xml.md.
#include <string>

#include "intrastat/declaration.h"
#include "runtime/date.h"

namespace intra {

std::string ist_file_text(const Declaration& declaration, const Date& today);

}  // namespace intra
