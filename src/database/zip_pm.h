#pragma once
// ZIP_PM: packs the files of a directory into a standard ZIP archive, one
// entry per file, deflated at level 8, without a password:
//
//   ZIP_PM("MELTONA_O\\20240517", "MELTONA_O", "*.TXT", 0);
//
// `archive` is the archive's path without ".ZIP"; `directory` the
// directory whose files matching `mask` are packed ("" for the working
// directory); mode 0 starts a new archive (an archive of that name is
// erased first), any other mode adds to an existing one. Each file's path
// (directory\name) is written as a line on the console before it is added.
//
// An entry is named by the file's relative path with "/" between the
// directory and the name (MELTONA_O/X.TXT), the separator every ZIP reader
// takes for a directory; Windows tools list it as MELTONA_O\X.TXT. Files
// are read through the run's file system; the archive is written at the
// path the file system maps its name to.
//
// The result lists the paths (directory\name) of the files that are in the
// archive now; a file the writer could not add is not among them, so the
// caller can keep it for the next archive.
#include <string>
#include <string_view>
#include <vector>

namespace intra {

std::vector<std::string> ZIP_PM(std::string_view archive, std::string_view directory, std::string_view mask,
                                int mode);

}  // namespace intra
