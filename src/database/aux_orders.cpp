// Step 12, marker FV_ZAL.TXT: the orders (fv_zam\dow lines, fv_zam\dowod
// headers) with their monthly archive, and the advance invoices
// (fv_zal\dowod) with the tax-rate change of 2011, made once: the copy
// fv_zal\kor_2011 records that it was made.
#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/record_locks.h"
#include "database/structures.h"
#include "runtime/newround.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// The paths of the order lines, the order headers and the advance invoices, relative to the
// working directory.
constexpr char kLines[] = "fv_zam\\dow";
constexpr char kHeaders[] = "fv_zam\\dowod";
constexpr char kAdvance[] = "fv_zal\\dowod";

// Adds a document kind to the "slow" table unless its key is already there; kinds are passed
// padded to three characters, as in "FZ ". Nothing is written when the record is found or
// ADD_REC(10) fails.
void ensure_kind(const char* kind, const char* description, const char* nb) {
  DBSELECTAREA("slow");
  DBSEEK(Value(std::string(kind)));
  if (FOUND() || !ADD_REC(10)) return;
  FIELDPUT("RD", Value(kind));
  FIELDPUT("OPIS", Value(description));
  FIELDPUT("R_P", Value("R"));
  FIELDPUT("S_Z", Value("S"));
  FIELDPUT("CUV", Value("U"));
  FIELDPUT("KTO", Value("O"));
  FIELDPUT("MAG", Value("1"));
  FIELDPUT("POZIOM", Value(0));
  FIELDPUT("NB", Value(nb));
  DBUNLOCK();
}

void document_kinds() {
  // The kinds are added only while "slow" is open, and the caller's area is selected again because
  // ensure_kind switches to "slow".
  if (SELECT("slow") > 0) {
    const int selected = SELECT();
    ensure_kind("FZ ", "FAKTURA ZALICZKOWA", "B");
    ensure_kind("ZAM", "ZAMOWIENIE", "B");
    DBSELECTAREA(selected);
  }
  file_system().make_directory("FV_ZAL");
  file_system().make_directory("FV_ZAM");
}

// --- the monthly archive of the orders

// Whether a record of the archive comes back into the new month's table.
struct KeepRule {
  Date d1;          // the 1st of the current month
  Date threshold;   // D10 when cut by tnij_zam.txt, else D1
  bool has_ww = false;

  // Judges the current record of the selected area, which is the archive being copied back.
  // Without WW, a record is kept only when it is dated in the current month or later. With WW, a
  // record must be no earlier than 31 days before d1 and either be an open line or be dated on or
  // after the threshold. For example, with today 2024-05-15 and a cut, a line dated 2024-04-20
  // with WW "X " is kept, one dated 2024-05-05 with WW "XY" is dropped, and an empty date is never
  // kept.
  bool keeps() const {
    const Date date = FIELDGET("DATA").date();
    if (!has_ww) return !date.empty() && date >= d1;
    const std::string ww = FIELDGET("WW").text();
    const bool open_line = ww.size() < 2 || ww[1] == ' ';
    return !date.empty() && (open_line || date >= threshold) && date >= d1.plus_days(-31);
  }
};

// The table renamed to its archive and the kept records copied back into
// a new table. True when the table was cut with the D10 rule.
bool archive_table(const std::string& table, const std::string& archive, bool cut_at_tenth, bool headers) {
  const std::string table_file = table + ".DBF";
  const std::string archive_file = archive + ".DBF";
  OKNO_("1. " + table_file + "->" + archive_file, "");
  // When the rename fails, nothing has moved yet and the table stays as it was.
  if (!file_system().rename(table_file, archive_file)) return false;
  // The memo file follows its table, so the archive keeps its memo fields.
  if (FILE_X(table + ".DBT")) file_system().rename(table + ".DBT", archive + ".DBT");
  OKNO_("2. " + archive_file, "");
  if (!aux::open_in_area(165, archive, "xx_zam", true, 1)) {
    // Without the archive open nothing can be copied back: the table is
    // given its name again rather than left missing.
    file_system().rename(archive_file, table_file);
    if (FILE_X(archive + ".DBT")) file_system().rename(archive + ".DBT", table + ".DBT");
    return false;
  }
  OKNO_("3. " + archive_file + "->" + table_file, "");
  const Date today = aux::today();
  KeepRule rule;
  rule.d1 = Date::from_ymd(today.year(), today.month(), 1);
  rule.has_ww = aux::has_field("WW");
  // The tenth-day cut is used only when it is requested and the table has WW.
  const bool cut = rule.has_ww && cut_at_tenth;
  rule.threshold = cut ? Date::from_ymd(today.year(), today.month(), 10) : rule.d1;
  // DBCOPY writes the kept records under the table's old name, which makes the month's new table.
  DBCOPY(table, [&] { return rule.keeps(); });
  DBCLOSEAREA();
  OKNO_(headers ? "Indeksuje - prosze czekac..." : "Indeksuje - prosze czekac", "");
  // The caller passes this result on to the headers, so they are cut with the same rule as the
  // lines.
  return cut;
}

void monthly_archive() {
  if (!FILE_X(std::string(kLines) + ".DBF") || !FILE_X("LUDRENA.TXT") || FILE_X("KORDALA.TXT")) return;
  const Date today = aux::today();
  const std::string hh = aux::month_directory();
  // The archive runs only when the month directory is the current month and the day is past the
  // 10th.
  if (hh != STR2(today.year() % 100) + "\\" + STR2(today.month()) || today.day() <= 10) return;
  // For hh "24\05" the lines go to fv_zam\xx2405 and the headers to fv_zam\xx2405xx; an existing
  // archive file means that month is already done.
  const std::string stem = std::string("fv_zam\\xx") + hh.substr(0, 2) + hh.substr(3, 2);
  bool lines_cut = false;
  // lines_cut stays false when the lines archive already exists, so the headers then use the D1
  // threshold.
  if (!FILE_X(stem + ".DBF")) lines_cut = archive_table(kLines, stem, FILE_X("tnij_zam.txt"), false);
  if (FILE_X(std::string(kHeaders) + ".DBF") && !FILE_X(stem + "xx.DBF")) {
    archive_table(kHeaders, stem + "xx", lines_cut, true);
  }
}

// --- the three tables

bool open_order_table(int number, const std::string& path, const char* alias, int area_before_create,
                      const StructureFunction& structure) {
  // A missing table is created after the given area is closed; when it cannot be opened, a message
  // is shown and false returned.
  if (!FILE_X(path + ".DBF")) {
    aux::close_area(area_before_create);
    aux::create_table(path, structure);
  }
  if (aux::open_in_area(number, path, alias, true, 20)) return true;
  OKNO_("Plik " + path + " niedostepny");
  return false;
}

// True when the installation's marker file exists but the selected table lacks the field that
// marker needs.
bool missing_with(const char* marker, const char* field) { return FILE_X(marker) && !aux::has_field(field); }

// Rebuilt after the area of the month's table of the same kind is closed.
bool rebuild_order_table(int number, const std::string& path, int area_before, const StructureFunction& structure) {
  aux::close_area(area_before);
  DBSELECTAREA(number);
  if (aux::rebuild_auxiliary_table(path, structure, 20)) return true;
  OKNO_("Plik " + path + " niedostepny");
  return false;
}

bool order_lines() {
  if (!open_order_table(165, kLines, "dowzam", 5, order_lines_structure)) return false;
  const bool halbert = FILE_X("HALBERT.TXT");
  // Any field that a present marker requires and the table lacks triggers a rebuild to the current
  // structure.
  if (((halbert || FILE_X("UWAGI.DOW")) && !aux::has_field("UWAGI")) || missing_with("PARTIA.TXT", "PARTIA") ||
      missing_with("PARTIA20.TXT", "WYDANO2") || missing_with("HALBERT.TXT", "W5_DATA") ||
      missing_with("HALBERT.TXT", "W5_CZAS")) {
    if (!rebuild_order_table(165, kLines, 5, order_lines_structure)) return false;
  }
  build_and_attach({order_lines_index(halbert)});
  DBCLOSEAREA();
  return true;
}

// KIER taken from the customers for every header whose customer has one.
void directions_from_customers() {
  WorkArea& zo = area("zo");
  // Both the customers and the headers must have KIER, or nothing is copied.
  if (zo.field_pos("KIER") == 0 || !aux::has_field("KIER")) return;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    const Value odb = FIELDGET("ODB");
    // The header's ODB is looked up in the customers' area; only a non-blank KIER is copied, so
    // blank customers leave the header unchanged.
    const bool found = zo.evaluate([&] { return DBSEEK(odb) && FOUND(); });
    if (found && !aux::trimmed(zo.get("KIER").text()).empty()) FIELDPUT("KIER", zo.get("KIER"));
  }
}

bool order_headers() {
  if (!open_order_table(166, kHeaders, "dowodzam", 6, order_headers_structure)) return false;
  const bool halbert = FILE_X("HALBERT.TXT");
  // KIER is checked before the rebuild, so directions are filled only when the rebuild has just
  // added the field.
  const bool had_kier = aux::has_field("KIER");
  if (aux::start_argument_is("3") || !aux::has_field("N22") || !aux::has_field("ARC_DATA") ||
      (halbert && (!had_kier || !aux::has_field("WW") || !aux::has_field("Y_WAGA"))) ||
      missing_with("NODB2.TXT", "NODB2")) {
    OKNO_("Kopiuje");
    if (!rebuild_order_table(166, kHeaders, 6, order_headers_structure)) return false;
    OKNO_("zaciagam");
    if (!had_kier && SELECT("zo") > 0) directions_from_customers();
  }
  // With HALBERT, AUTO is blanked on every header each time this runs.
  if (halbert) DBEVAL([] { FIELDPUT("AUTO", Value(std::string())); });
  if (halbert) {
    // The second index is told whether the headers now have KIER.
    build_and_attach({order_headers_index(true), order_headers_index2(aux::has_field("KIER"))});
  } else {
    build_and_attach({order_headers_index(false)});
  }
  DBCLOSEAREA();
  return true;
}

// gross := net + tax; net := gross / (1 + rate) to 2 decimals; tax := the rest.
void new_rate(const char* net_field, const char* tax_field, double divisor) {
  if (!aux::has_field(net_field) || !aux::has_field(tax_field)) return;
  const double gross = FIELDGET(net_field).number() + FIELDGET(tax_field).number();
  const double net = NEWROUND(gross / divisor, 2);
  FIELDPUT(net_field, Value(net));
  FIELDPUT(tax_field, Value(NEWROUND(gross - net, 2)));
}

bool advance_invoices() {
  if (!open_order_table(167, kAdvance, "dowodzal", 6, advance_invoices_structure)) return false;
  if (aux::start_argument_is("3") || !aux::has_field("KONCOWA") || !aux::has_field("KORYGOWANO") ||
      missing_with("NODB2.TXT", "NODB2")) {
    if (!rebuild_order_table(167, kAdvance, 6, advance_invoices_structure)) return false;
  }
  // The copy kor_2011 is made before conversion, and its existence stops any later run from
  // converting again; when DBCOPY fails, no record is converted.
  if (!FILE_X("FV_ZAL\\KOR_2011.DBF") && DBCOPY("fv_zal\\kor_2011")) {
    const Date change = Date::from_ymd(2011, 1, 1);
    DBEVAL(
        [] {
          new_rate("N22", "V22", 1.23);
          new_rate("N07", "V07", 1.08);
        },
        [&] { return FIELDGET("DATA").date() >= change; });
  }
  build_and_attach({advance_invoices_index1(), advance_invoices_index2(), advance_invoices_index3()});
  DBCLOSEAREA();
  return true;
}

}  // namespace

bool orders_and_advance_invoices() {
  if (!FILE_X("FV_ZAL.TXT")) return true;
  document_kinds();
  monthly_archive();
  // The tables are handled in order, and the first one that fails stops the rest, which are then
  // not opened or indexed.
  if (!order_lines() || !order_headers() || !advance_invoices()) return false;
  // Warns when either orders table is still missing after the tables were opened.
  if (!FILE_X(std::string(kLines) + ".DBF") || !FILE_X(std::string(kHeaders) + ".DBF")) OKNO_("Brak plikow w FV_ZAM");
  return true;
}

}  // namespace intra
