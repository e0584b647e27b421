#pragma once
// The cheap look at an index file that the table opening takes before it
// trusts the file with a table's order: the header alone and the file's
// size, no page read. It finds a missing, cut or overwritten file and the
// index file of another table copied over this one:
//
//   const std::string problem = index_file_problem(fs, "24\\05\\dow1", "rd+nrd+lp");
//   if (!problem.empty()) ...  // "24\05\dow1.ntx: key rd+nrd is not rd+nrd+lp"
//
// Checked: the file is there; its header passes the opening checks
// (decode_ntx_header); the size is a whole number of 1024-byte pages with
// at least one page after the header; the root and the first free page are
// page offsets inside the file (the free one may be 0); and, when an
// expected key is given, the stored key text is that key (letter case and
// blanks aside, as key texts are read). A damaged page deeper in the tree
// is left to the engine, which reports it when it reads it.
#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace intra {

// Empty when the file looks sound; otherwise the file name with what is
// wrong. An empty `expected_key` skips the key comparison.
std::string index_file_problem(FileSystem& fs, std::string_view index_name, std::string_view expected_key);

// Whether two key texts say the same: equal but for letter case and blanks.
bool same_key_text(std::string_view a, std::string_view b);

}  // namespace intra
