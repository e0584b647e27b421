// Step 17, WZ_WIDNAR: the delivery notes an outside ordering system writes
// into wz0 (headers) and wz1 (lines) become documents of kind "WZ " in
// dowod and dow, with their items in `as` and customers in `zo`. A header
// or line already present (same kind, number and line number) is not added
// again, so a repeated import file does not duplicate anything. Every
// change of a shared table takes a lock of 10 seconds; a change whose lock
// is not obtained is skipped. Both import files are emptied at the end.
#include <map>
#include <string>

#include "database/aux_common.h"
#include "database/aux_delivery_note_text.h"
#include "database/auxiliary_steps.h"
#include "database/record_locks.h"
#include "runtime/ascii_case.h"
#include "runtime/clock.h"
#include "runtime/newround.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr char kKind[] = "WZ ";
constexpr char kCustomer[] = "GRETOLA";

using aux::put_if;

std::string text_of(const Value& v) { return v.is_text() ? v.text() : std::string(); }
double number_of(const Value& v) { return v.is_number() ? v.number() : 0.0; }

// The import's document number: ID right-aligned in 8 characters.
std::string document_number(const Value& id) {
  if (id.is_number()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%8.0f", id.number());
    return aux::right_aligned(buffer, 8);
  }
  return aux::right_aligned(aux::trimmed(text_of(id)), 8);
}

// A key field's value padded (or cut) to the width of the field in the
// selected area, so that a seek finds exactly that key.
std::string padded_to(std::string text, std::string_view field) {
  const auto width = static_cast<std::size_t>(aux::field_width(field));
  text.resize(width, ' ');
  return text;
}

void stamp_now() {
  const LocalTime now = run_clock().local_time();
  put_if("R_DATA", Value(now.date));
  put_if("R_CZAS", Value(now.hh_mm_ss()));
}

class DeliveryNoteImport {
 public:
  DeliveryNoteImport() : today_(aux::today()), date_(delivery_note_date(today_, aux::month_directory())) {}

  void ensure_kind() {
    DBSELECTAREA("slow");
    DBSEEK(Value(kKind));
    if (FOUND() || !ADD_REC(10)) return;
    FIELDPUT("RD", Value("WZ"));
    FIELDPUT("OPIS", Value("WZ"));
    FIELDPUT("R_P", Value("R"));
    FIELDPUT("S_Z", Value("D"));
    FIELDPUT("CUV", Value("C"));
    FIELDPUT("KTO", Value("O"));
    FIELDPUT("MAG", Value("1"));
    FIELDPUT("POZIOM", Value(0));
    FIELDPUT("NB", Value("N"));
    DBUNLOCK();
  }

  // False when wz0 is busy: the import ends.
  bool import_headers() {
    if (!aux::open_in_area(66, "wz0", "wz0", true, 1)) return false;
    for (DBGOTOP(); !EOF_(); DBSKIP()) {
      add_header(area(66));
      DBSELECTAREA(66);
      DBDELETE();
    }
    DBZAP();
    DBCLOSEAREA();
    return true;
  }

  void import_lines() {
    if (!aux::open_in_area(55, "wz1", "wz1", true, 1)) return;
    std::map<std::string, int> lines_of;  // document number -> lines so far
    for (DBGOTOP(); !EOF_(); DBSKIP()) {
      WorkArea& line = area(55);
      const std::string number = document_number(line.get("ID0"));
      add_line(line, number, ++lines_of[number]);
      DBSELECTAREA(55);
      DBDELETE();
    }
    DBZAP();
    DBCLOSEAREA();
  }

 private:
  void add_header(WorkArea& import) {
    const std::string number = document_number(import.get("ID"));
    DBSELECTAREA("dowod");
    DBSEEK(Value(kKind + number));
    if (FOUND() || !ADD_REC(10)) return;
    const std::string customer = upper_ascii(text_of(import.get("ID_KH")));
    put_header_basics(number);
    FIELDPUT("NODB", Value(import_text(text_of(import.get("N1")))));
    FIELDPUT("NODB1", Value(import_text(text_of(import.get("N2")))));
    FIELDPUT("MODB", Value(import_text(text_of(import.get("MIASTO")))));
    FIELDPUT("UODB", Value(import_text(text_of(import.get("ULICA")))));
    FIELDPUT("KODB", import.get("KOD"));
    FIELDPUT("REGON", import.get("NIP"));
    FIELDPUT("ODB", Value(customer));
    if (aux::has_field("KURS") && import.field_pos("PLN") > 0) {
      const double rate = number_of(import.get("PLN"));
      if (rate != 1) FIELDPUT("KURS", Value(rate));
      if (rate > 0 && aux::has_field("WALUTA") && import.field_pos("WALUTA") > 0) {
        FIELDPUT("WALUTA", import.get("WALUTA"));
      }
    }
    DBUNLOCK();
    if (!aux::trimmed(customer).empty()) add_customer(customer, area("dowod"));
    raise_kind_number(number);
  }

  // The fields every imported header has.
  void put_header_basics(const std::string& number) {
    FIELDPUT("R_P", Value("R"));
    FIELDPUT("S_Z", Value("D"));
    FIELDPUT("RD", Value(kKind));
    FIELDPUT("NRD", Value(number));
    FIELDPUT("DATA", Value(date_));
    stamp_now();
    FIELDPUT("KTO", Value("O"));
    FIELDPUT("SPZ", Value("B"));
    FIELDPUT("MAG", Value("1"));
  }

  // The customer added to `zo` with the header's name and address, unless
  // it is there.
  void add_customer(const std::string& customer, WorkArea& header) {
    DBSELECTAREA("zo");
    DBSEEK(Value(padded_to(customer, "ODB")));
    if (FOUND() || !ADD_REC(10)) return;
    FIELDPUT("ODB", Value(customer));
    for (const char* field : {"NODB", "NODB1", "MODB", "UODB", "KODB"}) put_if(field, header.get(field));
    DBUNLOCK();
  }

  void raise_kind_number(const std::string& number) {
    DBSELECTAREA("slow");
    DBSEEK(Value(kKind));
    if (!FOUND()) return;
    const double value = std::strtod(number.c_str(), nullptr);
    if (number_of(FIELDGET("NRD")) < value && REC_LOCK(10)) {
      FIELDPUT("NRD", Value(value));
      DBUNLOCK();
    }
  }

  void add_line(WorkArea& import, const std::string& number, int lp) {
    const std::string lp_text = aux::right_aligned(std::to_string(lp), 3);
    DBSELECTAREA("dow");
    DBSEEK(Value(kKind + number + lp_text));
    if (FOUND()) return;  // imported before
    if (!ADD_REC(10)) return;
    const std::string mag_in = text_of(import.get("MAG"));
    const std::string mag = (mag_in == "0" || mag_in == "1") ? mag_in : "1";
    const std::string indeks = upper_ascii(text_of(import.get("INDEKS")));
    const double quantity = number_of(import.get("ILOSC"));
    const double net = NEWROUND(number_of(import.get("CENA")) * (1 - number_of(import.get("RABAT")) / 100), 2);
    std::string jm = import.field_pos("JM") > 0 ? upper_ascii(aux::trimmed(text_of(import.get("JM")))) : "";
    if (jm.empty()) jm = "SZT";
    WorkArea& line = area("dow");
    FIELDPUT("R_P", Value("R"));
    FIELDPUT("S_Z", Value("D"));
    FIELDPUT("RD", Value(kKind));
    FIELDPUT("NRD", Value(number));
    FIELDPUT("LP", Value(lp_text));
    FIELDPUT("INDEKS", Value(indeks));
    FIELDPUT("MAG", Value(mag));
    FIELDPUT("NAZWA", Value(import_text(text_of(import.get("NAZWA")))));
    FIELDPUT("ILOSC", Value(quantity));
    FIELDPUT("CENA_N", Value(net));
    FIELDPUT("JM", Value(jm));
    FIELDPUT("KTO", Value("O"));

    WorkArea& item = find_or_add_item(line, mag, indeks, net);
    DBSELECTAREA("as");
    if (!EOF_() && REC_LOCK(10)) {
      FIELDPUT("ILOSC", Value(number_of(FIELDGET("ILOSC")) - quantity));
      FIELDPUT("B_R_I", Value(number_of(FIELDGET("B_R_I")) + quantity));
      DBUNLOCK();
    }
    WorkArea& header = header_for(number, mag_in, quantity, net, item);
    DBSELECTAREA("dow");
    FIELDPUT("CENA0", item.get("CENA0"));
    FIELDPUT("CENA", item.get("CENA0"));
    if (!header.eof()) {
      FIELDPUT("ODB", header.get("ODB"));
      FIELDPUT("DATA", header.get("DATA"));
    }
    if (!item.eof()) FIELDPUT("NAZWA", item.get("NAZWA"));
    DBUNLOCK();
  }

  // The stock record of the line's item, added when missing.
  WorkArea& find_or_add_item(WorkArea& line, const std::string& mag, const std::string& indeks, double net) {
    DBSELECTAREA("as");
    WorkArea& item = current_area();
    DBSEEK(Value(mag + padded_to(indeks, "INDEKS")));
    if (FOUND() || !ADD_REC(10)) return item;
    const bool new_rate = today_ >= Date::from_ymd(2011, 1, 1);
    FIELDPUT("MAG", Value(mag));
    FIELDPUT("INDEKS", Value(indeks));
    FIELDPUT("NAZWA", line.get("NAZWA"));
    FIELDPUT("JM", line.get("JM"));
    FIELDPUT("PODATEK0", Value(new_rate ? "23" : "22"));
    FIELDPUT("CENA", Value(net));
    FIELDPUT("CENA2", Value(NEWROUND(net * (1 + (new_rate ? 23 : 22) / 100.0), 2)));
    DBUNLOCK();
    return item;
  }

  // The line's document header: its values raised by the line, or the
  // header added (for the customer GRETOLA) when the import had none.
  WorkArea& header_for(const std::string& number, const std::string& mag_in, double quantity, double net,
                       WorkArea& item) {
    DBSELECTAREA("dowod");
    WorkArea& header = current_area();
    DBSEEK(Value(kKind + number));
    if (FOUND()) {
      if (mag_in != "0" && !aux::trimmed(mag_in).empty() && REC_LOCK(10)) {
        FIELDPUT("MAG", Value(mag_in));
        FIELDPUT("WARTOSC0", Value(number_of(FIELDGET("WARTOSC0")) + quantity * number_of(item.get("CENA0"))));
        FIELDPUT("NETTO", Value(number_of(FIELDGET("NETTO")) + quantity * net));
        DBUNLOCK();
      }
      return header;
    }
    if (!ADD_REC(10)) return header;
    put_header_basics(number);
    FIELDPUT("NODB", Value(kCustomer));
    FIELDPUT("ODB", Value(kCustomer));
    DBUNLOCK();
    add_customer(kCustomer, header);
    DBSELECTAREA("dowod");
    DBSEEK(Value(kKind + number));
    return header;
  }

  Date today_;
  Date date_;
};

}  // namespace

void WZ_WIDNAR() {
  StructureConditions c = aux::structure_conditions();
  if (!c.name1_has(kCustomer) || !FILE_X("WZ0.DBF")) return;
  const int selected = SELECT();
  DeliveryNoteImport import;
  import.ensure_kind();
  if (import.import_headers()) import.import_lines();
  DBSELECTAREA(selected);
}

}  // namespace intra
