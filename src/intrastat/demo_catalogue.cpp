// The demo database's products and contractors, and the record writer.
#include <string>

#include "intrastat/demo_parts.h"
#include "runtime/cp852.h"
#include "storage/table_operations.h"

namespace intra::demo {

// The base products, built once on first call and shared by reference. Each entry gives the index,
// name, commodity code, origin, package, weight, the weight flag and the price. For KAWA500 that
// is 12 per package, 6.2 and 'O', so 6.2 is the weight of one package of 12. A blank flag means
// WAGA weighs one unit, and a weight of 0 leaves the mass to the quantity.
const std::vector<Product>& products() {
  // Codes from a few chapters of the tariff; some products are weighed per
  // package, some per unit, some not at all (their quantity is their mass).
  static const std::vector<Product> all = {
      {"KAWA500 ", "Kawa mielona 500 g", "09012100", "BR Santos", 12, 6.2, 'O', 18.40},
      {"HERB100 ", "Herbata czarna liściasta", "09023000", "IN Assam", 20, 2.1, 'O', 9.90},
      {"CZEK100 ", "Czekolada gorzka 100 g", "18063210", "CH Zürich", 24, 2.5, 'O', 4.20},
      {"MAKA1KG ", "Mąka pszenna typ 500", "11010015", "PL Łańcut", 10, 10, 'O', 2.80},
      {"OLIWA1L ", "Oliwa z oliwek 1 l", "15092000", "IT Bari", 6, 5.6, 'O', 32.50},
      {"WINO075 ", "Wino czerwone wytrawne", "22042109", "FR Bordeaux", 6, 7.5, 'O', 27.00},
      {"SER_GOU ", "Ser gouda w bloku", "04069021", "NL Gouda", 0, 1, ' ', 21.30},
      {"MIOD900 ", "Miód wielokwiatowy", "04090000", "PL Sądecki", 0, 0.95, ' ', 24.99},
      {"RYZ_BAS ", "Ryż basmati 1 kg", "10063098", "PK Lahore", 0, 1, ' ', 8.70},
      {"CUKIER  ", "Cukier biały", "17019910", "DE Hamburg", 0, 0, ' ', 3.10},
      {"KUBEK_C ", "Kubek ceramiczny", "69120089", "CN Jingdezhen", 36, 10.8, 'O', 6.40},
      {"LAMPA_L ", "Lampa biurkowa LED", "94054039", "CN Shenzhen", 0, 1.35, ' ', 59.00},
      {"ZESZYT  ", "Zeszyt A5 w kratkę", "48202000", "", 0, 0.1, ' ', 1.60},
      {"PLYN_SZ ", "Płyn do szyb 500 ml", "34022090", "CZ Brno", 12, 6.4, 'O', 7.80},
      // No country in front: origin not known (a dispatch declares QU).
      {"SZCZOTK ", "Szczotka do butów", "96039099", "Wytwórnia Nowak", 0, 0.2, ' ', 12.50},
  };
  return all;
}

// The base contractors, built once and shared. Each entry gives the kind, code, name, town,
// NIP_KRAJ, KIER and REGON. The document generator takes kinds O and F as sale partners and D and
// P as purchase partners. Only the PL entries carry "KR "; all the others carry "UE ".
const std::vector<Contractor>& contractors() {
  // Several customers in Germany, tax numbers (REGON, C 13) typed with and
  // without the country prefix, one customer without any, and a Greek one
  // whose prefix is the VAT prefix EL.
  static const std::vector<Contractor> all = {
      {"O", "DE001   ", "Großhandel Müller GmbH", "München", "DE", "UE ", "811 234 567"},
      {"O", "DE002   ", "Lebensmittel Wagner KG", "Leipzig", "DE", "UE ", "DE298765432"},
      {"O", "DE003   ", "Hofladen Becker", "Görlitz", "DE", "UE ", ""},
      {"O", "FR001   ", "Épicerie Lefèvre SARL", "Lyon", "FR", "UE ", "FR40123456789"},
      {"O", "FR002   ", "Comptoir Martin", "Lille", "FR", "UE ", "12 987654321"},
      {"O", "CZ001   ", "Velkoobchod Dvořák s.r.o.", "Ostrava", "CZ", "UE ", "CZ-25123456"},
      {"O", "IT001   ", "Alimentari Rossi S.p.A.", "Milano", "IT", "UE ", "01234567890"},
      {"O", "NL001   ", "Groothandel De Vries B.V.", "Utrecht", "NL", "UE ", "123456789B01"},
      {"O", "GR001   ", "Papadopoulos A.E.", "Thessaloniki", "EL", "UE ", "094014298"},
      {"O", "PL001   ", "Sklep Żabka Kowalski", "Kraków", "PL", "KR ", "677-123-45-67"},
      {"O", "PL002   ", "Delikatesy Świętokrzyskie", "Kielce", "PL", "KR ", "6571234567"},
      {"F", "SK001   ", "Potraviny Horváth s.r.o.", "Košice", "SK", "UE ", "SK2020123456"},
      {"F", "AT001   ", "Feinkost Gruber KG", "Wien", "AT", "UE ", "U12345678"},
      {"D", "DE101   ", "Kaffeerösterei Schmidt GmbH", "Bremen", "DE", "UE ", "DE114103379"},
      {"D", "IT101   ", "Oleificio Bianchi S.r.l.", "Bari", "IT", "UE ", "IT07643520567"},
      {"D", "NL101   ", "Kaashandel Jansen B.V.", "Gouda", "NL", "UE ", ""},
      {"D", "PL101   ", "Młyn Łańcut Sp. z o.o.", "Łańcut", "PL", "KR ", "8151234567"},
      {"P", "FR201   ", "Vins Dubois & Fils", "Bordeaux", "FR", "UE ", "83404833048"},
      {"P", "BE201   ", "Chocolaterie Peeters NV", "Gent", "BE", "UE ", "0123.456.789"},
      {"P", "LT201   ", "UAB Kazlauskas", "Vilnius", "LT", "UE ", "100001234567"},
  };
  return all;
}

namespace {

// Pads n with zeros to at least 7 digits after the letter: 'T' and 15 give "T0000015". A number
// longer than 7 digits is kept whole, so the code then grows past 8 characters.
std::string numbered(char letter, long n) {
  std::string digits = std::to_string(n);
  return letter + std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
}

}  // namespace

// Entries from the base size up to count - 1 copy base entry i mod base under a new index. With 15
// base products and count 17, entry 15 copies KAWA500 as "T0000015" and entry 16 copies HERB100 as
// "T0000016". A count at or below the base size, 0 included, returns the base catalogue unchanged.
std::vector<Product> products(long count) {
  std::vector<Product> all = products();
  const std::size_t base = all.size();
  for (long i = static_cast<long>(base); i < count; ++i) {
    Product p = all[static_cast<std::size_t>(i) % base];
    p.indeks = numbered('T', i);
    all.push_back(p);
  }
  return all;
}

// The same growth as for products, but the new code keeps the copied entry's kind letter. With 20
// base contractors, entry 20 copies the customer DE001 as "O0000020", so it still lands in the zo
// register and still serves as a sale partner.
std::vector<Contractor> contractors(long count) {
  std::vector<Contractor> all = contractors();
  const std::size_t base = all.size();
  for (long i = static_cast<long>(base); i < count; ++i) {
    Contractor c = all[static_cast<std::size_t>(i) % base];
    c.odb = numbered(c.kind[0], i);
    all.push_back(c);
  }
  return all;
}

void put(std::string_view field, const Value& value) {
  // FIELDPOS is positive only for a field of the selected area's table. Otherwise the write is
  // dropped silently, so one writer fits tables built with or without the optional fields.
  const int pos = FIELDPOS(field);
  if (pos > 0) FIELDPUT(pos, value);
}

void put_text(std::string_view field, std::string_view utf8) { put(field, Value(utf8_to_cp852(utf8))); }

}  // namespace intra::demo
