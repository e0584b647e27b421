/*
 * When the selected table has a cut-short last record or memo pointers past the end, each finding
 * is reported in bledy.txt and the message window. The partial record's bytes are first saved into
 * a numbered side file. Only after that save succeeds is the record cut off the table.
 */
#include "database/cut_short_data.h"

#include <memory>
#include <string>

#include "database/doklej_txt.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Writes the bytes into the first free <file>.c01 .. .c99; its name, or
// empty when none could be written.
std::string keep_beside(std::string_view file, const std::string& bytes) {
  FileSystem& fs = file_system();
  // Tries numbers 1 to 99 in turn and stops at the first name that does not exist.
  for (int n = 1; n <= 99; ++n) {
    const std::string name = std::string(file) + ".c" + STR2(n);
    if (fs.exists(name)) continue;
    std::unique_ptr<File> out = fs.open(name, OpenMode::Create);
    // A failed create gives up at once rather than trying the next number.
    if (!out) return {};
    // A short write or a failed sync removes the half-made file, and the report then says the
    // record was passed over.
    if (out->write_at(0, bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()) || !out->sync()) {
      out.reset();
      fs.remove(name);
      return {};
    }
    return name;
  }
  return {};
}

void say(const std::string& text) {
  note_in_error_log(text);
  OKNO_(text, 3);
}

}  // namespace

void report_cut_short_data(std::string_view file) {
  WorkArea& here = current_area();
  // An area with no table open is left alone.
  if (!here.used()) return;
  Table& table = here.table();
  CutShortData found;
  if (!table.look_for_cut_short_data(found) || found.empty()) return;
  const std::string name(file);
  if (!found.partial_record.empty()) {
    const std::string kept = keep_beside(file, found.partial_record);
    const std::string size = std::to_string(found.partial_record.size());
    // The record is cut only after its bytes are kept. Otherwise it stays and is reported again at
    // the next rebuild.
    if (!kept.empty() && table.drop_partial_record()) {
      say("Plik " + name + ".dbf: niepelny ostatni rekord (" + size + " bajtow) zapisany w " + kept);
    } else {
      say("Plik " + name + ".dbf: niepelny ostatni rekord (" + size + " bajtow) pominiety");
    }
  }
  // The memo finding is reported on its own, whether or not a partial record was found.
  if (found.memo_pointers_past_end > 0)
    say("Plik " + name + ".dbt za krotki: " + std::to_string(found.memo_pointers_past_end) +
        " pol memo bez tekstu (" + found.first_memo_pointer + ")");
}

}  // namespace intra
