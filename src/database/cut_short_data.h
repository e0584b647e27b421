#pragma once
// The index rebuild's look at every table it opens alone, for what a copy
// cut short leaves behind and the engine's reading would pass over without
// a word (Table::look_for_cut_short_data):
//   - a last record cut short: said in the message window and in a line of
//     bledy.txt; its bytes are kept beside the table in <table>.c01 (the
//     first free of .c01 to .c99) and then cut off the table, so it is said
//     once. When they cannot be kept they stay in the table, said again at
//     the next rebuild;
//   - memo fields pointing past the end of the memo file (they read as
//     empty text): said the same way; the pointers stay, the texts may
//     still be found in a fuller copy of the memo file.
//
//   if (open_exclusive(5, "24\\05\\dow", "dow")) ... // report_cut_short_data called inside
#include <string_view>

namespace intra {

// The table open exclusively in the selected area, `file` its name without
// extension as opened.
void report_cut_short_data(std::string_view file);

}  // namespace intra
