#pragma once
// W32TYPEFILE: a print file drawn on a printer page by page instead of
// being sent as bytes. Its text is set in a monospaced font; its escape
// codes become font changes, its overstrike letters Polish letters, its
// form feeds new pages and its image lines bitmaps. An empty printer name
// means the default printer. The print routines always pass first line 0
// and last line 999999: the whole file.
#include <string_view>

namespace intra {

void W32TYPEFILE(std::string_view file, std::string_view printer, int margin, long first_line,
                 long last_line);

}  // namespace intra
