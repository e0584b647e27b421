// Steps 1 and 2: the scratch clean-up of the table opening and the
// housekeeping of the rebuild, plus the daily archive of the export
// directory MELTONA_O.
#include "database/aux_common.h"
#include "database/auxiliary_steps.h"
#include "database/zip_pm.h"
#include "storage/file_x.h"

namespace intra {
namespace {

using aux::erase;
using aux::files_matching;

// A directory of scratch files holding at least two: every one erased but
// the print files (a name with "WYDRUK"). True when it held at least two.
bool erase_all_but_prints(const std::string& directory) {
  const auto files = files_matching(directory + "*");
  if (files.size() < 2) return false;
  for (const auto& f : files) {
    if (!aux::contains_wydruk(f.name)) erase(directory + f.name);
  }
  return true;
}

void erase_if(const std::string& pattern, const std::function<bool(const FileInfo&)>& condition) {
  const std::string directory = aux::directory_of(pattern);
  for (const auto& f : files_matching(pattern)) {
    if (condition(f.info)) erase(directory + f.name);
  }
}

// Every file of the pattern erased when it matches at least two.
void erase_all_when_two(const std::string& pattern, const std::function<bool(const std::string&)>& which) {
  const std::string directory = aux::directory_of(pattern);
  std::vector<std::string> names;
  for (const auto& f : files_matching(pattern)) {
    if (which(f.name)) names.push_back(f.name);
  }
  if (names.size() < 2) return;
  for (const auto& name : names) erase(directory + name);
}

// ROB0_\*.DBF moved into ROB0\ (copy, then erase).
void move_rob0_tables() {
  const auto tables = files_matching("ROB0_\\*.DBF");
  if (!tables.empty()) {
    file_system().make_directory("ROB0");
    for (const auto& t : tables) {
      if (file_system().copy("ROB0_\\" + t.name, "ROB0\\" + t.name)) erase("ROB0_\\" + t.name);
    }
  }
  erase("rob0_dbf.txt");
}

}  // namespace

void clean_workstation_scratch() {
  if (!FILE_X("C:\\ROB.TXT")) return;
  file_system().make_directory("C:\\ROB");
  erase_all_but_prints("C:\\ROB\\");
}

void housekeeping_at_rebuild() {
  const Date today = aux::today();
  const Date month_ago = today.plus_days(-30);
  erase_if("PRN_W\\*", [&](const FileInfo& info) { return info.modified.date != today; });
  for (const char* pattern : {"PDF\\*", "201*.WF", "DATA_WF\\*"}) {
    erase_if(pattern, [&](const FileInfo& info) { return info.modified.date < month_ago; });
  }
  if (FILE_X("ROB0_DBF.TXT")) move_rob0_tables();
  // The month's index files are not erased here: each is replaced in one
  // step when built anew, and the ones the run did not build are erased at
  // its end (IndexFilesBefore), so a run that fails half-way leaves them.
  if (!erase_all_but_prints("ROB\\")) file_system().make_directory("ROB");
  erase_all_when_two("*", [](const std::string& name) { return name.find('.') == std::string::npos; });
  clean_workstation_scratch();
}

IndexFilesBefore::IndexFilesBefore() {
  const std::string hh = aux::month_directory();
  if (hh.empty()) return;
  for (const auto& f : files_matching(hh + "\\*.NTX")) files_.push_back({hh + "\\" + f.name, f.info.identity});
}

void IndexFilesBefore::erase_not_rebuilt() const {
  if (files_.size() < 2) return;
  FileSystem& fs = file_system();
  for (const auto& [name, identity] : files_) {
    const std::optional<FileInfo> now = fs.info(name);
    // Built anew in the run: another file under the name now.
    if (now && (identity == 0 || now->identity == identity)) erase(name);
  }
}

void archive_exports() {
  if (!FILE_X("MELTONA_O.TXT")) return;
  const std::string archive = "MELTONA_O\\" + aux::today().dtos();
  if (FILE_X(archive + ".ZIP")) return;  // at most one archive a day
  if (files_matching("MELTONA_O\\*.TXT").empty()) return;
  // Only what the archive holds is erased; a file the writer could not
  // add waits for the next day's archive.
  for (const auto& path : ZIP_PM(archive, "MELTONA_O", "*.TXT", 0)) erase(path);
}

}  // namespace intra
