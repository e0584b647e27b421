#include "intrastat/header_table.h"

#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"
#include "runtime/text_comparison.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kOpenTries = 20;
constexpr char kBusyMessage[] = "Plik intra\\intra niedostepny";
// Where the records wait while the table is made anew.
constexpr char kRebuildCopy[] = "xxx";

bool open_exclusive() {
  if (NET_USE(kHeaderTable, "intra", true, kOpenTries)) return true;
  OKNO_(kBusyMessage);
  return false;
}

int field_width(std::string_view name) {
  for (const FieldSpec& field : AFIELDS())
    if (field.name == name) return field.width;
  return 0;
}

bool needs_rebuild() {
  return text_equals(publics().text("WWW"), "3") || FIELDPOS("KIER") == 0 || field_width("NRWLASNY") < 13;
}

// The records go out to xxx.dbf, the table is made anew and they come back
// by field name; xxx.dbf goes only once they are back. A failed copy or
// creation has been reported by the engine or TWORZ, a busy table here.
bool rebuild() {
  const bool copied = DBCOPY(kRebuildCopy);
  DBCLOSEAREA();
  if (!copied || !TWORZ(header_table_structure(), {}, 1)) return false;
  if (!open_exclusive()) return false;
  if (!DBAPP(kRebuildCopy)) return false;
  erase_unless_open(file_system(), std::string(kRebuildCopy) + ".dbf");
  return true;
}

}  // namespace

std::string header_table_structure() {
  return std::string(kHeaderTable) +
         ",EMAIL,C,22,0,NRWLASNY,C,13,0,MM,N,2,0,NR_ZG,N,3,0,RR,N,2,0,NR_WER,N,3,0,TYP,C,1,0,RODZAJ,C,1,0,"
         "KOD_UC,C,6,0,NODB,C,30,0,UODB,C,30,0,KODB,C,6,0,MODB,C,25,0,TEL,C,25,0,NIP,C,13,0,REGON,C,10,0,"
         "RD,C,13,0,KIER,C,3,0,WYP_NAZ,C,25,0,WYP_TEL,C,25,0,WYP_FAX,C,25,0,WYP_EMAIL,C,25,0,X,C,1,0";
}

bool open_header_table() {
  DBSELECTAREA(kHeaderArea);
  DBCLOSEAREA();
  if (!FILE_X(std::string(kHeaderTable) + ".dbf") && !TWORZ(header_table_structure(), {}, 1)) return false;
  if (!open_exclusive()) return false;
  if (needs_rebuild() && !rebuild()) {
    DBCLOSEAREA();
    return false;
  }
  DBGOTOP();
  if (EOF_()) DBAPPEND();
  return true;
}

}  // namespace intra
