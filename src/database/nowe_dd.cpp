/*
 * Re-creates this workstation's document buffer. The area is closed, the old files are erased, and
 * the table is created anew, opened exclusively as dd, indexed and related to the stock table.
 */
#include "database/nowe_dd.h"

#include "database/file_erase.h"
#include "database/index_catalogue.h"
#include "database/net_use.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kBufferArea = 4;

}  // namespace

std::string document_buffer_file() {
  const long station = static_cast<long>(publics().number("STACJA"));
  // The marker file C:\ROB.TXT moves the buffer to the local drive; NOWE_DD makes C:\ROB first
  // when it is missing.
  const std::string directory = FILE_X("C:\\ROB.TXT") ? "c:\\rob\\" : "rob\\";
  return directory + "d" + STR2(station);
}

bool NOWE_DD() {
  // The buffer's own area is closed first, so that a buffer this station still holds open does not
  // block the erasing below.
  DBSELECTAREA(kBufferArea);
  DBCLOSEAREA();
  FileSystem& fs = file_system();
  if (FILE_X("C:\\ROB.TXT") && !fs.is_directory("C:\\ROB")) fs.make_directory("C:\\ROB");
  const std::string file = document_buffer_file();
  // A buffer another open still holds is left alone: the exclusive open
  // below then fails and says so.
  erase_unless_open(fs, file + ".ntx");
  erase_unless_open(fs, file + ".dbf");

  StructureConditions c;
  c.set_company(company_names_of_firma());
  TWORZ(structure_string(file, document_buffer_structure(c)));
  DBSELECTAREA(kBufferArea);
  if (!NET_USE(file, "dd", true, 20)) {
    OKNO_("Plik " + file + " niedostepny");
    return false;
  }
  if (!build_index(document_buffer_index(file, c))) return false;
  // Order 0 leaves the buffer in record order, not under its index.
  ORDSETFOCUS(0);
  // SELECT gives 0 when no area holds as, and then no relation is set.
  if (SELECT("as") > 0) DBSETRELATION("as", kStockKey);
  return true;
}

}  // namespace intra
