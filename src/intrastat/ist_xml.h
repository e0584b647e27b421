#pragma once
// Declaration -> the IST declaration file's text, on values alone: lines 1
// to 8 (prologue, root, the declaration's header with its totals, the
// obliged party), one Towar element per counted position (PozId > 0) in the
// order of the positions, the person filling it in and the end tags; every
// line ends with CR LF. Texts are converted from code page 852 to
// ISO-8859-2 and made safe for attributes (xml_values.h). Layout:
// docs/formats/ist_xml.md.
#include <string>
#include <vector>

#include "intrastat/declaration.h"
#include "runtime/date.h"

namespace intra {

// The Towar elements in the layout of the header's rules (towar_element.h):
// the classic one for periods before 2022, the 2022 one after.
std::string ist_file_text(const Declaration& declaration, const Date& today);

// What the file could not carry as the tables hold it, in the message
// window's words, naming the first record of each kind: texts with control
// bytes (left out of the file: "Usunieto znaki sterujace: towar 1A002", or
// "... naglowek NODB" for the form's texts), and a written dispatch position
// without its partner's VAT id ("Brak ID kontrahenta: towar 1X002"), and
// since 2022 a written position without its origin ("Brak kraju
// pochodzenia: towar 1X002"; both come only from a merged older table).
std::vector<std::string> ist_file_findings(const Declaration& declaration);

}  // namespace intra
