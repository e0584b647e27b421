#pragma once
// FILETOPRINTER: prints a whole file on this computer's printer once
// DRUKOWAC has said go. The printer is the configured PRINTERNAME (blanks
// around it not counted): empty is the port LPT1, a name beginning with
// "DEFAULT" the default printer, anything else an installed printer, a
// port or a file (raw_target.h). PRINTERTYPE exactly "WIN32" draws the file
// on the printer page by page (W32TYPEFILE); any other type sends its bytes
// raw (PRNTYPEFILE). When the prompt was answered with F5 and one of the
// sibling programs ORSEL.EXE or VANTO.EXE is there, the left margin is
// asked for first. A raw printout whose bytes did not all reach the
// printer is told in a message with the reason.
#include <string>
#include <string_view>

namespace intra {

// False when the user cancelled (Esc at the prompt).
bool FILETOPRINTER(std::string_view file);

// The configured printer name as FILETOPRINTER uses it.
std::string configured_printer_name();

}  // namespace intra
