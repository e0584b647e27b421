#pragma once
// The declaration as values: what the form says (DeclarationHeader), what
// each accepted document line contributes (DocumentLine), the per-product
// items the lines accumulate into (Item), the positions of the file
// (Position), the totals of its header (Totals), and the whole declaration.
//
// The road of a run:
//   header -> line source (tables) -> DocumentLine stream -> collect (items)
//   -> finish (net masses, reference lists) -> group (positions, totals)
//   -> the tables rob\euro<NN>, intra\euro_<NN>, intra\euro_as and the file.
// Everything after the line source works on these values alone, so the
// screen run and the run without the screen share it from the header on.
//
// Invariants:
//  - Whole-unit figures (mass, supplementary quantity, value in PLN, totals)
//    are std::int64_t. An item's figures are accumulated by the numeric field
//    rule of the tables that hold them: every addition is rounded to whole
//    units, halves away from zero, in line order (collect.h), so the values
//    equal what the tables would hold had they room enough.
//  - Figures of document lines keep the decimals of their fields exactly, as
//    scaled integers (quantity in thousandths, value in hundredths of the
//    document's currency, rate in millionths); nothing read from a line is a
//    binary fraction.
//  - Texts keep their field widths (padded with blanks) as the tables hold
//    them; trimming is the file writer's business.
//  - The lines themselves are never kept: a declaration's memory is its items
//    and positions. A drill-down to the lines of a position walks the line
//    source again and takes the lines whose item key (Item::key()) is one of
//    the position's `items`.
#include <cstdint>
#include <string>
#include <vector>

namespace intra {

// The layout of the declaration's rules. Classic: the layout this system has
// always written.
enum class DeclarationRules { Classic, From2022 };

// The form's values (intra\intra.dbf and the period, number and revision the
// form proposes), as one run uses them.
struct DeclarationHeader {
  char type = 'P';                  // 'P' arrivals, 'W' dispatches
  char kind = 'D';                  // RODZAJ: D, Z, K (any character)
  int month = 1;                    // 1..12
  int year = 0;                     // two digits (24 = 2024)
  int number = 1;                   // Numer (NR_ZG)
  int revision = 1;                 // Wersja (NR_WER)
  std::string kinds_filter;         // RD normalised: "FV,WZ" or empty for every kind
  std::string direction = "   ";    // KIER, 3 characters; blank: every contractor
  std::string email;                // EMAIL, C 22
  std::string own_number;           // NRWLASNY, C 13
  std::string customs_office;       // KOD_UC, C 6
  std::string company_name;         // NODB, C 30
  std::string company_street;       // UODB, C 30
  std::string company_postal_code;  // KODB, C 6 ("99-999")
  std::string company_town;         // MODB, C 25
  std::string company_phone;        // TEL, C 25
  std::string company_nip;          // NIP, C 13
  std::string company_regon;        // REGON, C 13 in the run (10 stored)
  std::string person_name;          // WYP_NAZ
  std::string person_phone;         // WYP_TEL
  std::string person_fax;           // WYP_FAX
  std::string person_email;         // WYP_EMAIL
  DeclarationRules rules = DeclarationRules::Classic;

  bool dispatches() const { return type == 'W'; }
  bool arrivals() const { return type == 'P'; }
};

// The product as the stock table describes it (only the fields used).
struct ProductData {
  bool found = false;
  std::string commodity_code;  // ATEST's first 8 characters; empty when not found
  std::string origin;          // PRODUCENT's first 2 characters when not blank, else empty
  std::string producer;        // PRODUCENT as the table holds it (the 2022 rules read its country)
  double package_size = 0;     // OP (N 7,2) when the table has OP, WAGA and WAGA_OPA
  double weight = 0;           // WAGA (N 12,3): of one unit, or of one package
  std::string weight_flag = " ";  // WAGA_OPA: "O" when WAGA is of one package
};

// What one accepted document line contributes, with where it came from.
struct DocumentLine {
  // The line (dow)
  std::int64_t record = 0;        // record number in the line table
  std::string side;               // S_Z: "S" sale, "Z" purchase
  std::string document_kind;      // RD, 3 characters
  std::string document_number;    // NRD, 8 characters
  std::string date;               // DATA as yyyymmdd (blank when empty)
  std::string contractor_kind;    // KTO: O, D, P, F
  std::string contractor_code;    // ODB, 8 characters
  std::string mag;                // MAG, 1 character
  std::string indeks;             // INDEKS, 8 characters
  std::string name;               // NAZWA, 30 characters
  std::int64_t quantity_thousandths = 0;  // ILOSC (N 15,3)
  std::int64_t value_hundredths = 0;      // WARTOSC (N 18,2), in the document's currency
  // The document header (dowod)
  bool header_found = false;
  std::string currency;                   // WALUTA, 3 characters
  std::int64_t rate_millionths = 1000000; // KURS (N 12,6) applied; 1 when not converted
  bool converted = false;                 // a sale in a foreign currency: value x rate
  // The contractor and the product
  bool contractor_found = false;
  std::string partner_country = "  ";  // NIP_KRAJ, or blanks
  std::string contractor_direction = "   ";  // KIER
  std::string contractor_tax_number;   // REGON, as typed (empty when the register has none)
  ProductData product;
  std::string origin = "  ";           // the origin the line declares (classic: blank for dispatches)
  std::string partner_id = std::string(20, ' ');  // ID_KONTR it declares (dispatches since 2022)

  // The value in PLN for showing (the exact figure is added by collect.h).
  double value_pln() const {
    return static_cast<double>(value_hundredths) / 100.0 * static_cast<double>(rate_millionths) / 1e6;
  }
  double quantity() const { return static_cast<double>(quantity_thousandths) / 1000.0; }
};

// One declaration item: one product with one country (the partner's for
// dispatches, the origin for arrivals), as the work table rob\euro<NN> and
// the product code memory intra\euro_as hold it.
struct Item {
  std::string mag;             // MAG, 1
  std::string indeks;          // INDEKS, 8
  std::string name;            // NAZWA, 30: of the item's first line
  std::string commodity_code;  // KODTOWARU, 8
  std::int64_t mass = 0;       // MASA: the quantity while collecting, net kg after finishing
  std::int64_t quantity = 0;   // ILOSC: supplementary quantity
  std::int64_t value = 0;      // WARTOSC: PLN
  std::string partner_country = "  ";  // KODKRAJU_W (the last line decides)
  std::string origin_country = "  ";   // KODKRAJU_P (the last line decides)
  std::string transaction_nature = "11";  // KODRODZ_TR
  double package_size = 0;     // OP
  double weight = 0;           // WAGA
  std::string weight_flag = " ";  // WAGA_OPA
  std::string partner_id = std::string(20, ' ');  // ID_KONTR: the partner's VAT id (dispatches since 2022)
  std::int64_t lines = 0;      // how many document lines went into it

  // The work table's key. Classic: MAG + INDEKS + the partner country for
  // dispatches, the origin for arrivals. Since 2022: MAG + INDEKS + partner
  // country + origin + partner VAT id, both types.
  std::string key(bool dispatches, DeclarationRules rules = DeclarationRules::Classic) const {
    if (rules == DeclarationRules::From2022) return mag + indeks + partner_country + origin_country + partner_id;
    return mag + indeks + (dispatches ? partner_country : origin_country);
  }
};

// One declaration position: one commodity code with one country, carrying
// the texts of its first item (in the order the collection created items).
struct Position {
  std::string commodity_code;          // KODTOWARU, 8
  std::string partner_country = "  ";  // KODKRAJU_W
  std::string origin_country = "  ";   // KODKRAJU_P
  std::string transaction_nature = "11";
  std::string description;             // NAZWA of the first item
  std::string mag;                     // of the first item
  std::string indeks;                  // of the first item
  std::int64_t mass = 0;               // MasaNetto, kg
  std::int64_t quantity = 0;           // IloscUzupelniajacaJm
  std::int64_t value = 0;              // WartoscFaktury, PLN
  int poz_id = 0;                      // PozId in the file; 0: not written (not counted)
  double package_size = 0;             // OP, WAGA, WAGA_OPA of the first item (kept in the table)
  double weight = 0;
  std::string weight_flag = " ";
  std::string partner_id = std::string(20, ' ');  // ID_KONTR (dispatches since 2022)
  // A dispatch position under the 2022 rules without its partner's VAT id:
  // only a merged table of the older structure gives one (the collection
  // always writes an id, or QV999999999999). Reported, never quietly declared.
  bool partner_id_missing = false;
  std::vector<std::string> items;      // Item::key() of every item summed into it
};

// The header's totals: the counted positions (PozId > 0).
struct Totals {
  std::int64_t value = 0;      // LacznaWartoscFaktur
  std::int64_t positions = 0;  // LacznaLiczbaPozycji
  std::int64_t mass = 0;       // sum of MasaNetto of the counted positions (not in the file)
};

struct Declaration {
  DeclarationHeader header;
  std::vector<Position> positions;  // in the declaration table's order
  Totals totals;
};

// A declaration that cannot be filed: a figure beyond its room in the file
// or the tables. `message` is the short text the user is shown.
struct DeclarationStop {
  std::string message;
};

}  // namespace intra
