// Step 13: the price-checker list weryfika\tow, made afresh from the stock
// table at most once a day (the marker ALT_W.TXT carries the day of the
// last refresh), and its export WERYFIKA\TOWARY.TXT for the scanners.
#include <cstdio>

#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/record_locks.h"
#include "database/structures.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Path of the price-checker list without extension. The .dbf and .ntx names below are built from
// it, and price_checker_index names the same index file.
constexpr char kList[] = "weryfika\\tow";
// The list is opened in this area and closed here before its files are erased.
constexpr int kArea = 40;

// Pads with spaces or cuts to exactly `width` characters: "AB" at 4 gives "AB  ", and a
// 15-character code at 13 loses its last two characters.
std::string fixed(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Formats with the given width and decimals, so 12.5 at width 10 with 2 decimals gives "
// 12.50". The result then goes through aux::right_aligned at the same width.
std::string number_text(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return aux::right_aligned(buffer, static_cast<std::size_t>(width));
}

// The list's records with a positive price and a barcode, one CR LF line
// each, in record order.
std::string export_text() {
  std::string out;
  // Checked in the selected area, the list, because its structure may or may not carry ILOSC.
  const bool with_quantity = aux::has_field("ILOSC");
  // Order 0 walks the records in record order rather than by the kodpask index.
  ORDSETFOCUS(0);
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    const std::string price = aux::trimmed(FIELDGET("CENA").text());
    const std::string code = FIELDGET("KODPASK").text();
    // strtod gives 0 for text that is not a number, so such a price is skipped along with a zero
    // price and a blank barcode.
    if (std::strtod(price.c_str(), nullptr) <= 0 || aux::trimmed(code).empty()) continue;
    // The list stores CENA as width-10 text, so "     12.50" is trimmed to "12.50" and padded to
    // "12.50   " here. The line layout is name 30, code 13, price 8, each followed by ';'.
    out += fixed(FIELDGET("NAZWA").text(), 30) + ";" + fixed(code, 13) + ";" + fixed(price, 8) + ";";
    if (with_quantity) out += number_text(FIELDGET("ILOSC").number(), 12, 2) + ";";
    out += "\r\n";
  }
  return out;
}

bool write_file(const std::string& name, const std::string& text) {
  auto file = file_system().open(name, OpenMode::CreateTruncate);
  // True only when the whole text lands at offset 0 in one write; an existing file is truncated
  // first.
  return file && file->write_at(0, text.data(), text.size()) == static_cast<long long>(text.size());
}

void write_export() {
  // Each workstation writes its own scratch file. TOWARY.TXT is replaced only after that write
  // succeeds, so a failed write leaves the previous export in place.
  const std::string scratch = "ROB\\WERYFI" + aux::station_suffix() + ".TXT";
  if (!file_system().is_directory("ROB")) file_system().make_directory("ROB");
  if (write_file(scratch, export_text())) file_system().copy(scratch, "WERYFIKA\\TOWARY.TXT");
}

// The stock records (of one warehouse with WERYFIKA.MAG) into the list.
void fill_from_stock(const std::string& warehouse) {
  // The stock table is walked through its own area, while DBSEEK, FIELDPUT and DBUNLOCK below act
  // on the selected area, the list.
  WorkArea& stock = area("as");
  const bool one_warehouse = FILE_X("WERYFIKA.MAG");
  const bool with_item = aux::has_field("INDEKS");
  const bool with_quantity = aux::has_field("ILOSC");
  for (stock.go_top(); !stock.eof(); stock.skip()) {
    if (one_warehouse && stock.get("MAG").text() != warehouse) continue;
    const std::string code = stock.get("KOD13").text();
    // Records with a blank barcode, a blank name or CENA2 not above zero never reach the list.
    if (aux::trimmed(code).empty() || aux::trimmed(stock.get("NAZWA").text()).empty() ||
        stock.get("CENA2").number() <= 0) {
      continue;
    }
    // Padding to 13 matches the kodpask key. The seek relies on the index attached by rebuild_list
    // before this call.
    DBSEEK(Value(fixed(code, 13)));
    // An existing record is locked and a missing one is appended. When either fails, the stock
    // record is skipped.
    if (FOUND() ? !REC_LOCK(10) : !ADD_REC(10)) continue;
    // KODPASK is written only on a new record. When two stock records share a barcode, the later
    // one overwrites the name and price of the same list record.
    if (!FOUND()) FIELDPUT("KODPASK", Value(code));
    FIELDPUT("NAZWA", stock.get("NAZWA"));
    FIELDPUT("CENA", Value(number_text(stock.get("CENA2").number(), 10, 2)));
    if (with_item) {
      FIELDPUT("MAG", stock.get("MAG"));
      FIELDPUT("INDEKS", stock.get("INDEKS"));
    }
    // A negative stock quantity is stored as 0.
    if (with_quantity) FIELDPUT("ILOSC", Value(std::max(0.0, stock.get("ILOSC").number())));
    DBUNLOCK();
  }
}

// False when the list cannot be made anew: the run ends.
bool rebuild_list(const std::string& warehouse) {
  // With no KOD13 in stock or no WERYFIKA.NEW, nothing is rebuilt. The step still returns true, so
  // the caller dates the marker anyway.
  if (area("as").field_pos("KOD13") == 0 || !FILE_X("WERYFIKA.NEW")) return true;
  aux::close_area(kArea);
  aux::erase(std::string(kList) + ".dbf");
  aux::erase(std::string(kList) + ".ntx");
  // The .dbf survived erasure: the message is shown and true is returned, so the marker is still
  // written.
  if (FILE_X(std::string(kList) + ".dbf")) {
    OKNO_("Niepowodzenie przy kasowaniu");
    return true;
  }
  file_system().make_directory("WERYFIKA");
  bool created = false;
  // Up to 5 attempts at creating the table.
  for (int attempt = 0; attempt < 5 && !created; ++attempt) created = aux::create_table(kList, price_checker_structure);
  if (!created) {
    OKNO_("Problem z " + std::string(kList), "");
    return false;
  }
  // The index is built during a first open of the new table. The table is then closed and opened
  // again for the filling.
  if (aux::open_in_area(kArea, kList, "tow", true, 1)) {
    build_and_attach({price_checker_index()});
    DBCLOSEAREA();
  }
  if (!aux::open_in_area(kArea, kList, "tow", false, 1)) {
    OKNO_("Weryfikacja blokowana ???");
    OKNO_("Weryfikacja blokowana ???");
    return true;
  }
  // Attaches the kodpask index so the seeks in fill_from_stock search by barcode.
  ORDLISTADD(price_checker_index().file);
  fill_from_stock(warehouse);
  // The export is written while the filled list is still open and selected.
  write_export();
  DBCLOSEAREA();
  return true;
}

// The company record written to alt_w.txt, which dates the marker today.
void mark_refreshed() {
  std::string text;
  if (SELECT("firma") > 0) {
    WorkArea& firma = area("firma");
    std::string_view record;
    // Empty text when firma is at end of file or its record bytes cannot be had. Otherwise the
    // record is used without its first byte.
    if (!firma.eof() && firma.table().record_bytes(record) && !record.empty()) text = std::string(record.substr(1));
  }
  // Writing the file gives it today's modification date, which price_checker_list compares on the
  // next call. The text ends with CR LF and the byte 0x1A.
  write_file("alt_w.txt", text + "\r\n\x1A");
}

}  // namespace

bool price_checker_list() {
  const bool marker = FILE_X("ALT_W.TXT");
  // Runs only when name 12 contains QUARTIN or the marker already exists. With QUARTIN and no
  // marker, the first run creates it.
  if (!aux::structure_conditions().name12_has("QUARTIN") && !marker) return true;
  if (marker) {
    const auto info = file_system().info("ALT_W.TXT");
    if (info && info->modified.date == aux::today()) return true;  // refreshed today already
  }
  // Without the stock table open there is nothing to build from, and the step ends with true.
  if (SELECT("as") == 0) return true;
  const int selected = SELECT();
  DBSELECTAREA("as");
  DBGOTOP();
  // When the first record's MAG sorts below "1" (blank or "0", for instance), "1" is sought in the
  // stock's active order. Ending at EOF falls back to warehouse "1".
  if (!EOF_() && FIELDGET("MAG").text() < "1") DBSEEK(Value("1"));
  const std::string warehouse = EOF_() ? "1" : FIELDGET("MAG").text();
  const bool ok = rebuild_list(warehouse);
  // The marker is left undated on failure, so the next call tries the rebuild again.
  if (ok) mark_refreshed();
  DBSELECTAREA(selected);
  return ok;
}

}  // namespace intra
