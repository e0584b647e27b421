/*
 * Opens a table together with an index list that observes it, and works out which index files a
 * command that changes the table must keep in step with it. The constructor opens the table and
 * builds the list under the table's base name; add and keep_indexes_in_step then fill the list.
 * close commits the last record through the still-open indexes, closes them and then closes the
 * table. The destructor commits a writable table that still has indexes in its list, so a command
 * that throws half-way still has its last record put into them.
 */
#include "dbtool/indexed_table.h"

#include <string>
#include <vector>

#include "database/auxiliary_indexes.h"
#include "database/index_catalogue.h"
#include "runtime/ascii_case.h"

namespace intra::dbtool {
namespace {

// Drops everything up to the last slash or backslash and everything from the last dot:
// "24\05\DOW.DBF" gives "DOW", and a name without a dot is kept whole.
std::string base_name(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  return std::string(base.substr(0, base.rfind('.')));
}

bool two_digits(std::string_view s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

// The catalogue's index files of the table named `table_name` from the
// database directory, as far as they exist; none for another table.
std::vector<std::string> catalogue_index_files(FileSystem& files, std::string_view table_name) {
  // Slashes become backslashes and a ".DBF" ending is dropped in any case, so "24/05/dow.dbf"
  // becomes "24\05\dow", with directory "24\05" and name "dow".
  std::string path(table_name);
  for (char& c : path)
    if (c == '/') c = '\\';
  if (upper_ascii(path).ends_with(".DBF")) path.resize(path.size() - 4);
  const std::size_t slash = path.rfind('\\');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string name = lower_ascii(slash == std::string::npos ? path : path.substr(slash + 1));
  // Only a path of exactly two digits, a backslash and two digits counts as a month directory;
  // "24\05" counts, while "x\24\05" and "2405" do not.
  const bool month = directory.size() == 5 && two_digits(directory.substr(0, 2)) && directory[2] == '\\' &&
                     two_digits(directory.substr(3));
  auto exists = [&](const std::string& file) { return files.exists(file + ".ntx"); };
  std::vector<std::string> found;
  // partia20 in the database directory gets its two auxiliary indexes and nothing from the
  // catalogue.
  if (directory.empty() && name == "partia20") {
    for (const AuxiliaryIndex& index : {partia20_index(), partia21_index()})
      if (exists(index.file)) found.push_back(index.file);
    return found;
  }
  // In the database directory only zn goes on; below it only a month directory does, and never for
  // zn. So "dow" alone, "24\05\zn" and "a\dow" all get no files.
  if (directory.empty() ? name != "zn" : !month || name == "zn") return found;
  if (name == "as") {
    // The as files are tried as "as", "as2" up to "as5", stopping at the first one missing. With
    // as and as2 present but as3 missing, as4 is never looked at.
    for (int n = 1; n <= 5; ++n) {
      const std::string file = month_file(directory, n == 1 ? "as" : "as" + std::to_string(n));
      if (!exists(file)) break;
      found.push_back(file);
    }
    return found;
  }
  // Every file the catalogue can give the table, whatever the switches.
  const StructureConditions every_switch([](std::string_view) { return true; });
  for (const CatalogueIndex& index : catalogue_indexes(name, directory, every_switch))
    if (exists(index.file)) found.push_back(index.file);
  return found;
}

}  // namespace

IndexedTable::~IndexedTable() {
  if (table_ && indexes_ && indexes_->size() > 0 && !table_->read_only()) table_->commit();
}

void IndexedTable::keep_indexes_in_step(ToolContext& context, std::string_view table_name) {
  for (const std::string& file : catalogue_index_files(context.files, table_name)) {
    // A catalogue index that will not open is skipped, and said only when there is a warning
    // stream, so the command still runs.
    if (indexes_->add(file)) continue;
    if (context.err)
      *context.err << "dbtool: " << NtxIndex::index_file_name(file) << " left stale: " << indexes_->error().message()
                   << "; rebuild it (a start with 888, or dbtool index)\n";
  }
  for (const std::string& file : context.indexes) add(file);
}

// indexes_ is declared after table_, so it is built after it and can take *table_ here.
IndexedTable::IndexedTable(ToolContext& context, std::string_view table_name, OpenOptions options)
    : table_(open_table(context, table_name, options)),
      indexes_(std::make_unique<IndexList>(*table_, base_name(table_->file_name()))) {}

void IndexedTable::add(std::string_view index_name) {
  if (!indexes_->add(index_name)) throw ToolError(indexes_->error().message());
}

void IndexedTable::close() {
  // The last record written first, through the indexes that are still open.
  if (!table_->read_only() && !table_->commit()) throw ToolError(table_->error().message());
  // The indexes close before the table because the list observes it.
  if (!indexes_->close_all()) throw ToolError(indexes_->error().message());
  close_table(*table_);
}

}  // namespace intra::dbtool
