#include "database/rebuild_leftovers.h"

#include <memory>
#include <optional>

#include "database/doklej_txt.h"
#include "runtime/ascii_case.h"
#include "runtime/clock.h"
#include "screen/message_window.h"
#include "storage/dbf_header.h"
#include "storage/table.h"

namespace intra {
namespace {

constexpr char kBuilding[] = "_new";
constexpr char kComplete[] = "_ok";

std::string dbf(std::string_view path) { return std::string(path) + ".dbf"; }
std::string dbt(std::string_view path) { return std::string(path) + ".dbt"; }

// The records a table holds by its header; none when it cannot be read.
std::optional<std::uint32_t> record_count(FileSystem& fs, std::string_view path) {
  if (!fs.exists(dbf(path))) return std::nullopt;
  TableError error;
  auto table = Table::open(fs, dbf(path), OpenOptions{true, true}, error);
  if (!table) return std::nullopt;
  const std::uint32_t count = table->record_count();
  table->close();
  return count;
}

// Whether the table file's header gives it memo fields; true when the
// header cannot be read (its memo is then never taken for unused).
bool file_has_memo(FileSystem& fs, std::string_view file) {
  auto handle = fs.open(file, OpenMode::Read);
  if (!handle) return true;
  std::string header(kHeaderSize, '\0');
  if (handle->read_at(0, header.data(), header.size()) != static_cast<long long>(header.size())) return true;
  const TableHeader h = decode_header(header);
  if (h.header_length < kHeaderSize + 1) return true;
  std::string area(h.header_length - kHeaderSize, '\0');
  if (handle->read_at(kHeaderSize, area.data(), area.size()) != static_cast<long long>(area.size())) return true;
  std::string problem;
  const auto fields = decode_descriptors(area, problem);
  return !fields || has_memo(h, *fields);
}

// <path>_<yyyymmdd>, or with _2, _3 ... when a table of that name is there.
std::string dated_name(FileSystem& fs, std::string_view path) {
  const std::string base = std::string(path) + "_" + run_clock().local_time().date.dtos();
  std::string name = base;
  for (int n = 2; fs.exists(dbf(name)) || fs.exists(dbt(name)); ++n) name = base + "_" + std::to_string(n);
  return name;
}

// Moves a table (and its memo when there is one) to a new name.
bool move_table(FileSystem& fs, std::string_view from, std::string_view to) {
  if (fs.exists(dbt(from)) && !fs.rename(dbt(from), dbt(to))) return false;
  return fs.rename(dbf(from), dbf(to));
}

void report(const std::string& message, const std::string& log_line) {
  note_in_error_log(log_line);
  OKNO_(message, 3);
}

bool keep_under_dated_name(FileSystem& fs, std::string_view path, const std::string& leftover) {
  const std::string kept = dated_name(fs, path);
  if (!move_table(fs, leftover, kept)) return false;
  report("Przebudowa " + std::string(path) + " przerwana, kopia w " + dbf(kept),
         "przerwana przebudowa " + dbf(path) + ": " + dbf(leftover) + " zachowany jako " + dbf(kept));
  return true;
}

// The live table (when there is one) to a dated name, the leftover in its
// place: nothing is overwritten, and a kill between the steps leaves the
// live table missing, which the next start takes back again.
bool take_back(FileSystem& fs, std::string_view path, const std::string& leftover) {
  std::string old_kept;
  if (fs.exists(dbf(path))) {
    old_kept = dated_name(fs, path);
    if (!fs.rename(dbf(path), dbf(old_kept))) return false;
  }
  if (fs.exists(dbt(path))) {
    if (old_kept.empty()) old_kept = dated_name(fs, path);
    if (!fs.rename(dbt(path), dbt(old_kept))) return false;
  }
  if (!move_table(fs, leftover, path)) return false;
  report("Przywrocono " + dbf(path) + " z przerwanej przebudowy",
         "przerwana przebudowa " + dbf(path) + ": " + dbf(leftover) + " przywrocony" +
             (old_kept.empty() ? std::string() : ", poprzedni zachowany jako " + dbf(old_kept)));
  return true;
}

// The file name without the directory and without the suffix and
// extension, when it ends so (any letter case).
std::optional<std::string> table_of(std::string_view name, std::string_view suffix) {
  const std::string upper = upper_ascii(name);
  const std::string ending = upper_ascii(std::string(suffix) + ".dbf");
  if (upper.size() <= ending.size() || upper.substr(upper.size() - ending.size()) != ending) return std::nullopt;
  return std::string(name.substr(0, name.size() - ending.size()));
}

}  // namespace

std::string rebuild_building_name(std::string_view path) { return std::string(path) + kBuilding; }
std::string rebuild_complete_name(std::string_view path) { return std::string(path) + kComplete; }

bool put_complete_rebuild_in_place(std::string_view path, FileSystem& fs) {
  const std::string complete = rebuild_complete_name(path);
  const std::string memo = dbt(rebuild_building_name(path));
  const bool new_has_memo = file_has_memo(fs, dbf(complete));
  if (fs.exists(memo) && !fs.replace(memo, dbt(path))) return false;
  if (!fs.replace(dbf(complete), dbf(path))) return false;
  if (!new_has_memo && fs.exists(dbt(path))) fs.remove(dbt(path));
  return true;
}

bool recover_interrupted_rebuild(std::string_view path, bool may_take_back, FileSystem& fs) {
  bool found = false;
  if (fs.exists(dbf(rebuild_complete_name(path)))) {
    found = true;
    if (put_complete_rebuild_in_place(path, fs))
      report("Dokonczono przebudowe " + dbf(path),
             "przerwana przebudowa " + dbf(path) + ": nowa tabela " + dbf(rebuild_complete_name(path)) +
                 " wstawiona na miejsce");
  }
  const std::string building = rebuild_building_name(path);
  if (!fs.exists(dbf(building))) return found;
  const std::optional<std::uint32_t> live = record_count(fs, path);
  const std::optional<std::uint32_t> leftover = record_count(fs, building);
  const bool live_missing = !fs.exists(dbf(path));
  const bool live_shorter = live && leftover && *live < *leftover;
  if (may_take_back && (live_missing || live_shorter) && take_back(fs, path, building)) return true;
  keep_under_dated_name(fs, path, building);
  return true;
}

int recover_interrupted_rebuilds(const std::vector<std::string>& directories, FileSystem& fs) {
  int dealt_with = 0;
  for (const std::string& directory : directories) {
    const std::string prefix = directory.empty() || directory == "." ? std::string() : directory + "\\";
    for (const char* suffix : {kComplete, kBuilding}) {
      for (const DirectoryEntry& entry : fs.list(prefix + "*" + suffix + ".dbf")) {
        const std::optional<std::string> table = table_of(entry.name, suffix);
        if (table && recover_interrupted_rebuild(prefix + *table, true, fs)) ++dealt_with;
      }
    }
  }
  return dealt_with;
}

}  // namespace intra
