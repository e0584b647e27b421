#pragma once
// Where an outside program is: the first executable of that name in the
// directories of PATH, then in the system's program directories, which a
// user's PATH often leaves out (/usr/sbin holds the daemons and their
// status tools: smbd, smbstatus, cupsd).
#include <string>

namespace intra {

// The program's full path; empty when no such executable is found.
std::string find_program(const std::string& name);

}  // namespace intra
