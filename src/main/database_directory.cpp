/*
 * Decides whether a directory looks like the wholesale database: it must hold a firma.dbf file or
 * a two-digit directory that holds a two-digit directory. A negative answer becomes a message on
 * the given stream and an exit code. Every filesystem call takes an error code, so an unreadable
 * entry never throws and simply counts as absent.
 */
#include "main/database_directory.h"

#include <system_error>

#include "main/exit_codes.h"
#include "storage/dos_path.h"

namespace intra {
namespace fs = std::filesystem;

namespace {

bool two_digits(const std::string& name) {
  // Exactly two ASCII digits: "03" passes, while "3" and "3a" fail.
  return name.size() == 2 && name[0] >= '0' && name[0] <= '9' && name[1] >= '0' && name[1] <= '9';
}

// Only reads the directory: no entry is created, a missing or unreadable
// one counts as holding nothing.
bool has_month_directory(const fs::path& directory) {
  std::error_code ec;
  // If the outer listing cannot be opened or advanced, the search ends with false; an error while
  // reading one year directory ends only that year's listing.
  for (fs::directory_iterator year(directory, ec), end; !ec && year != end; year.increment(ec)) {
    std::error_code kind;
    if (!two_digits(year->path().filename().string()) || !year->is_directory(kind)) continue;
    std::error_code inner;
    for (fs::directory_iterator month(year->path(), inner); !inner && month != end; month.increment(inner)) {
      std::error_code month_kind;
      if (two_digits(month->path().filename().string()) && month->is_directory(month_kind)) return true;
    }
  }
  return false;
}

}  // namespace

bool holds_database(const fs::path& directory) {
  std::error_code ec;
  if (fs::is_regular_file(directory / DosPathMapper::find_entry(directory, "firma.dbf"), ec)) return true;
  return has_month_directory(directory);
}

std::string not_a_database_message(const fs::path& directory) {
  return "intrastat: " + directory.string() +
         " nie jest katalogiem bazy danych (brak firma.dbf i katalogow miesiecy RR/MM)\n"
         "Program uruchamia sie w katalogu bazy. Baze pokazowa zaklada: dbtool demo KATALOG\n";
}

std::optional<int> refuse_non_database_directory(const fs::path& directory, std::FILE* error_output) {
  if (holds_database(directory)) return std::nullopt;
  std::fputs(not_a_database_message(directory).c_str(), error_output);
  return exit_code::kCannotRunHere;
}

}  // namespace intra
