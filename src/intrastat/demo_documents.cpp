// The demo month's documents: headers (dowod), their lines (dow) and the
// settlements of the invoices (fa_N).
#include <algorithm>
#include <string>

#include "intrastat/demo_parts.h"
#include "runtime/date.h"
#include "runtime/newround.h"
#include "storage/table_operations.h"

namespace intra::demo {
namespace {

// These area numbers must match those make_demo_database opens dow, dowod and fa_N in.
constexpr int kLinesArea = 5, kHeadersArea = 6, kSettlementsArea = 7;
// One rate serves three uses: it turns the PLN catalogue prices into EUR line prices, turns the
// EUR net back into PLN for settlements, and is written as KURS.
constexpr double kEuroRate = 4.2735;

struct Kind {
  const char* rd;
  const char* s_z;    // "S" sale, "Z" purchase
  double sign;        // corrections take goods back: negative lines
  bool invoice;       // settled in fa_N
  unsigned weight;    // share among the documents
};
// Sales invoices, delivery notes and corrections; purchase receipts,
// invoices and corrections.
constexpr Kind kKinds[] = {{"FV ", "S", 1, true, 40}, {"WZ ", "S", 1, false, 12}, {"KFS", "S", -1, true, 5},
                           {"PZ ", "Z", 1, false, 20}, {"FZ ", "Z", 1, true, 18}, {"KZ ", "Z", -1, true, 5}};

// The weights sum to 100 and n is 0..99. Subtracting each weight in turn gives FV for n 0..39, WZ
// 40..51, KFS 52..56, PZ 57..76, FZ 77..94 and KZ 95..99. For example, n = 45 becomes 5 after FV,
// which is below WZ's 12. The final return is reached only if the weights sum to 0.
const Kind& pick_kind(Sequence& seq) {
  unsigned total = 0;
  for (const Kind& k : kKinds) total += k.weight;
  unsigned n = static_cast<unsigned>(seq.below(total));
  for (const Kind& k : kKinds) {
    if (n < k.weight) return k;
    n -= k.weight;
  }
  return kKinds[0];
}

// Draws again until the partner's side fits: O or F for a sale, D or P for a purchase. The list
// must hold at least one contractor of each side.
const Contractor& pick_partner(Sequence& seq, bool sale, const std::vector<Contractor>& contractors) {
  for (;;) {
    const Contractor& c = contractors[seq.below(contractors.size())];
    const char kind = c.kind[0];
    if (sale == (kind == 'O' || kind == 'F')) return c;
  }
}

// Right-aligns n in blanks, so 7 at width 5 gives "    7". A wider number is returned as it is.
std::string number_text(long n, std::size_t width) {
  std::string text = std::to_string(n);
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// One document: its lines first (their total goes into the header).
class DocumentWriter {
 public:
  DocumentWriter(Sequence& seq, int year, int month, const std::vector<Product>& products,
                 const std::vector<Contractor>& contractors)
      : seq_(seq), year_(year), month_(month), products_(products), contractors_(contractors) {}

  // Writes a document of up to `room` lines; gives the number written.
  long write(long number, long room) {
    // The order of the draws from seq_ fixes the data: kind, partner, currency, day, line count,
    // then each line's draws. Reordering them changes every document for the same settings.
    const Kind& kind = pick_kind(seq_);
    const bool sale = kind.s_z[0] == 'S';
    const Contractor& partner = pick_partner(seq_, sale, contractors_);
    const bool foreign = std::string_view(partner.country) != "PL";
    const bool in_euro = foreign && seq_.below(10) < 7;
    // Day 1..28 exists in every month.
    const Date date = Date::from_ymd(year_, month_, 1 + static_cast<int>(seq_.below(28)));
    // Document 12 in March gives "   12/03".
    const std::string nrd = number_text(number, 5) + "/" + (month_ < 10 ? "0" : "") + std::to_string(month_);
    // A document has 1..6 lines, capped by room, so the last document fills the requested line
    // count exactly.
    const long count = std::min<long>(room, 1 + static_cast<long>(seq_.below(6)));

    double net = 0;
    for (long lp = 1; lp <= count; ++lp) {
      // Every tenth document ends with its discount line.
      const bool discount = lp == count && count > 1 && number % 10 == 0;
      net += write_line(kind, partner, nrd, date, lp, discount, in_euro);
    }
    write_header(kind, partner, nrd, date, net, in_euro);
    if (kind.invoice) write_settlement(kind, partner, nrd, date, net, in_euro);
    return count;
  }

 private:
  // A new record in the area with what every record of a document
  // carries: its kind, number, date, warehouse and contractor.
  static void append_for(int area_number, const Kind& kind, const Contractor& partner, const std::string& nrd,
                         const Date& date) {
    DBSELECTAREA(area_number);
    DBAPPEND();
    // R is written for sales and P for purchases.
    put("R_P", Value(kind.s_z[0] == 'S' ? "R" : "P"));
    put("S_Z", Value(kind.s_z));
    put("RD", Value(kind.rd));
    put("NRD", Value(nrd));
    put("DATA", Value(date));
    put("MAG", Value("1"));
    put("KTO", Value(partner.kind));
    put("ODB", Value(partner.odb));
  }

  double write_line(const Kind& kind, const Contractor& partner, const std::string& nrd, const Date& date, long lp,
                    bool discount, bool in_euro) {
    append_for(kLinesArea, kind, partner, nrd, date);
    put("LP", Value(number_text(lp, 3)));
    double value;
    if (discount) {
      put("INDEKS", Value("RABAT   "));
      put_text("NAZWA", "Rabat handlowy");
      // A discount is worth -5.00 to -54.00 and has quantity 0 and no price.
      value = -NEWROUND(5 + static_cast<double>(seq_.below(50)), 2);
      put("ILOSC", Value(0));
    } else {
      const Product& p = products_[seq_.below(products_.size())];
      // Mostly whole packages; now and then a broken one.
      double quantity = 1 + static_cast<double>(seq_.below(40));
      // The packaging draw happens only for a product with a package, so products without one take
      // fewer draws. KAWA500 with a draw of 2 gets 12 × 3 = 36.
      if (p.package > 0 && seq_.below(5) != 0) quantity = p.package * (1 + static_cast<double>(seq_.below(5)));
      quantity *= kind.sign;
      // KAWA500 in euro: 18.40 / 4.2735 = 4.3056, written as 4.31.
      const double price = in_euro ? NEWROUND(p.price / kEuroRate, 2) : p.price;
      value = NEWROUND(quantity * price, 2);
      put("INDEKS", Value(p.indeks));
      put_text("NAZWA", p.name);
      put("JM", Value("szt"));
      put("CENA", Value(price));
      put("ILOSC", Value(quantity));
    }
    put("WARTOSC", Value(value));
    put("PODATEK0", Value("23"));
    put("PODATEK", Value(NEWROUND(value * 0.23, 2)));
    return value;
  }

  void write_header(const Kind& kind, const Contractor& partner, const std::string& nrd, const Date& date,
                    double net, bool in_euro) {
    append_for(kHeadersArea, kind, partner, nrd, date);
    put("NIP_KRAJ", Value(partner.country));
    put_text("NODB", partner.name);
    put_text("MODB", partner.town);
    // VAT here comes from the rounded net total, so it may differ by a grosz from the sum of the
    // lines' PODATEK.
    put("NETTO", Value(NEWROUND(net, 2)));
    put("VAT", Value(NEWROUND(net * 0.23, 2)));
    put("KIER", Value(partner.kier));
    put("WALUTA", Value(in_euro ? "EUR" : "PLN"));
    put("KURS", Value(in_euro ? kEuroRate : 1.0));
  }

  void write_settlement(const Kind& kind, const Contractor& partner, const std::string& nrd, const Date& date,
                        double net, bool in_euro) {
    append_for(kSettlementsArea, kind, partner, nrd, date);
    // The gross is always in PLN: an EUR net of 100 gives 100 × 1.23 × 4.2735 = 525.6405, stored
    // as 525.64.
    const double gross = NEWROUND(net * 1.23 * (in_euro ? kEuroRate : 1.0), 2);
    put_text("TRESC", std::string(kind.s_z[0] == 'S' ? "Sprzedaż " : "Zakup ") + kind.rd);
    // Sales carry the amount in OBWN, purchases in OBMA.
    put(kind.s_z[0] == 'S' ? "OBWN" : "OBMA", Value(gross));
    put("TERMIN", Value(date.plus_days(14)));
    put("WALUTA", Value(in_euro ? "EUR" : "PLN"));
    put("KURS", Value(in_euro ? kEuroRate : 1.0));
  }

  Sequence& seq_;
  int year_, month_;
  // These are references, so the product and contractor vectors must outlive the writer.
  const std::vector<Product>& products_;
  const std::vector<Contractor>& contractors_;
};

}  // namespace

bool fill_documents(long lines, int year, int month, const std::vector<Product>& products,
                    const std::vector<Contractor>& contractors, std::string& error) {
  // The seed depends only on year and month: March 2026 gives 20260101 + 24315 = 20284416, so the
  // same month always gives the same documents.
  Sequence seq(20260101u + static_cast<std::uint32_t>(year * 12 + month));
  DocumentWriter writer(seq, year, month, products, contractors);
  long written = 0;
  // Each call writes at least one line while room stays positive, so the loop ends. With 0 lines
  // no document is written.
  for (long number = 1; written < lines; ++number) written += writer.write(number, lines - written);
  DBSELECTAREA(kLinesArea);
  // The line table must hold exactly the requested number of records; any other count is reported
  // as a failure.
  if (static_cast<long>(LASTREC()) != lines) {
    error = "dow holds " + std::to_string(LASTREC()) + " lines instead of " + std::to_string(lines);
    return false;
  }
  return true;
}

}  // namespace intra::demo
