#pragma once
// Opens of the database files that the share-mode lock cannot see. Copies
// of this program mark every open with a lock (share_mode.h), but a
// station of the main program that opens a table through a Samba share of
// this machine holds no such lock here: only Samba knows it has the file
// open. An exclusive table open asks the installed ForeignOpens (if any)
// before it counts as granted, so the lone-start test, the rebuild and
// the structure upgrades never take a table from under such a station.
//
//   set_foreign_opens(&samba_check);     // the entry routine; none in most tests
#include <filesystem>

namespace intra {

enum class ForeignUse {
  None,     // nobody else has the file open (or nobody could have)
  Open,     // a client of the file server has it open
  Unknown,  // the file server could not be asked: counts as open
};

class ForeignOpens {
 public:
  virtual ~ForeignOpens() = default;
  // `file` is the file's path on this machine, as the file system resolved it.
  virtual ForeignUse use_of(const std::filesystem::path& file) = 0;
};

// The check of the run; nullptr (no check) unless one is installed.
ForeignOpens* foreign_opens();
void set_foreign_opens(ForeignOpens* opens);

}  // namespace intra
