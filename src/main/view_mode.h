#pragma once
// `intrastat --view FILE`: the print-file viewer over one file, without a
// station or the tables, and with every key doing what it does in the
// viewer of a declaration: the PDF request Alt+P leaves is answered when
// the viewer closes (VIEW_DRUK), and Alt+W copies under the name of the
// print file of station 0 (rob\wydruk00.prn gives TXT\wydruk00.TXT), the
// station number this run has, as the PDF request PDF00.TXT carries it.
#include <string_view>

namespace intra {

// Needs the run's console and file system. Returns the exit code: 0, or 1
// after "Brak pliku " when the file is not there.
int view_only(std::string_view file);

}  // namespace intra
