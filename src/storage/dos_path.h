#pragma once
// The program names files the DOS way: backslashes, any letter case, drive
// paths such as C:\VAT_ROB\PROGRAM.DBF. DosPathMapper turns such a name into
// a POSIX path: separators become '/', a drive path goes under that drive's
// directory, a relative path under the working directory (the database),
// and every component that exists is found whatever its letter case, so a
// database copied from Windows with AS.DBF or As.Ntx opens as as.dbf. A
// component that does not exist keeps the spelling the program wrote, so a
// new file is created under the name as written.
//
// The program's names are text of code page 852, like all its text. A name
// with Polish letters (typed at Alt+T, Alt+B or as a PDF name) goes to the
// file system in UTF-8, the form every other program on the machine reads;
// a lookup finds an existing entry in either form, UTF-8 or the code page
// 852 bytes an older copy of the database may hold, and the Polish letters
// match whatever their case, as the ASCII ones do.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace intra {

// Where drive letters live on this machine. Drive X: is the directory
// `letters[X]` when given, else `root`/x (the letter in lower case).
struct DriveMap {
  std::filesystem::path root;
  std::map<char, std::filesystem::path> letters;  // upper-case letter -> directory

  // From the environment: INTRASTAT_DRIVES names the root (default
  // $XDG_DATA_HOME/intrastat/drives, or ~/.local/share/intrastat/drives);
  // INTRASTAT_DRIVE_C and the like name one drive's directory.
  static DriveMap from_environment();
  std::filesystem::path directory_of(char letter) const;
};

class DosPathMapper {
 public:
  DosPathMapper(std::filesystem::path working_directory, DriveMap drives);

  std::filesystem::path map(std::string_view dos_path) const;
  const std::filesystem::path& working_directory() const { return working_; }
  const DriveMap& drives() const { return drives_; }

  // The entry of `directory` whose name equals `name` (program text) in
  // either form and ignoring case: the exact spelling when it exists, else
  // its UTF-8 form, else the first match in name order, else the name as a
  // new file gets it (disk_name_of).
  static std::string find_entry(const std::filesystem::path& directory, const std::string& name);

 private:
  std::filesystem::path working_;
  DriveMap drives_;
};

// ASCII case-insensitive equality, as file names are compared.
bool same_name(std::string_view a, std::string_view b);

// A name of the program (code page 852) as a new entry on disk gets it:
// UTF-8. A name of ASCII only is the same in both.
std::string disk_name_of(std::string_view program_name);
// An entry's name on disk as the program's text: UTF-8 names are read into
// code page 852; other bytes (an old code page 852 name) stay as they are.
std::string program_name_of(std::string_view disk_name);
// DOS wildcard match ('*' any run, '?' one character), ignoring ASCII case.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace intra
