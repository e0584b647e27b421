/*
 * Runs the declaration checklist on values alone. A sound dispatch position is changed one field
 * at a time, and each change must yield exactly one finding of the expected level and reason.
 * Other tests cover the set of allowed partner countries and the two reference code lists that
 * silence the zero-mass and zero-quantity warnings. They also cover the order and text forms of
 * findings, and checked_declaration, which turns a written Declaration and its items into the
 * CheckedDeclaration the checks read.
 */
#include "intrastat/checklist.h"

#include <gtest/gtest.h>

#include <functional>

namespace intra {
namespace {

// A sound dispatch position under the 2022 rules: no finding at all.
CheckedPosition sound_position() {
  CheckedPosition p;
  // PozId 1 is the id that the ordering test's expected findings give to its first position, which
  // is built from this one.
  p.poz_id = 1;
  p.code = "84713000";
  p.partner = "DE";
  p.origin = "CN";
  // The VAT id is set because this is a 2022 dispatch; the test below blanks it only for an
  // arrival and for the classic rules, where nothing is expected.
  p.vat_id = "DE123456789";
  // A non-zero mass keeps away the mass-0 warning, because 84713000 is not on kMassFree.
  p.mass = 12;
  // Quantity 0 draws no warning, because 84713000 is not on kTariff.
  p.quantity = 0;
  p.value = 1500;
  return p;
}

// Mass-free codes: a position with one of these may carry mass 0 without a warning, as
// MassFreeAndTariffCodesAreNoWarning shows for 27160000.
const CodeList kMassFree({"27160000", "49070010 "});
// Tariff codes that expect a supplementary quantity. The tariff case below warns for code
// 85171300, so the longer entry 85171300extra still counts for the code it begins with.
const CodeList kTariff({"85171300extra", "64039900"});
// The mass-free list goes first and the tariff list second, the order the cases below rely on.
const ChecklistLists kLists{kMassFree, kTariff};

// Wraps one position in a declaration, by default a dispatch under the 2022 rules, and returns its
// findings against kLists.
std::vector<Finding> check(const CheckedPosition& p, bool dispatches = true, bool rules_2022 = true) {
  CheckedDeclaration d;
  d.dispatches = dispatches;
  d.rules_2022 = rules_2022;
  d.positions = {p};
  return check_declaration(d, kLists);
}

// The sound position gives nothing, and so does a copy without a VAT id once it is an arrival or
// falls under the classic rules.
TEST(Checklist, SoundPositionHasNoFinding) {
  EXPECT_TRUE(check(sound_position()).empty());
  CheckedPosition arrival = sound_position();
  arrival.vat_id = "";
  EXPECT_TRUE(check(arrival, false).empty());  // arrivals carry no VAT id
  EXPECT_TRUE(check(arrival, true, false).empty());  // nor do periods before 2022
}

// Each row changes a fresh sound position in one way, and the loop demands exactly one finding. A
// change that also sets off a second check therefore fails its row.
TEST(Checklist, EachCaseGivesItsFinding) {
  using Change = std::function<void(CheckedPosition&)>;
  const FindingLevel B = FindingLevel::kBlocking, W = FindingLevel::kWarning;
  // name labels a failing row; change edits the copy; level and reason are what the single finding
  // must carry.
  const struct {
    const char* name;
    Change change;
    FindingLevel level;
    std::string reason;
  } cases[] = {
      {"code of 7 digits", [](auto& p) { p.code = "8471300 "; }, B, "kod towarowy nie ma 8 cyfr"},
      {"code with a letter", [](auto& p) { p.code = "8471300A"; }, B, "kod towarowy nie ma 8 cyfr"},
      {"blank code", [](auto& p) { p.code = "        "; }, B, "kod towarowy nie ma 8 cyfr"},
      {"blank partner", [](auto& p) { p.partner = "  "; }, B, "brak kraju kontrahenta"},
      {"partner PL", [](auto& p) { p.partner = "PL"; }, B, "kraj kontrahenta PL"},
      {"partner outside the Union", [](auto& p) { p.partner = "US"; }, B, "kraj kontrahenta spoza UE"},
      {"Greece as its VAT prefix", [](auto& p) { p.partner = "EL"; }, B, "kraj kontrahenta spoza UE"},
      {"lower-case partner", [](auto& p) { p.partner = "de"; }, B, "kraj kontrahenta spoza UE"},
      {"negative value", [](auto& p) { p.value = -120; }, B, "ujemna wartosc (korekta wieksza niz obrot)"},
      {"negative mass", [](auto& p) { p.mass = -3; }, B, "ujemna masa (korekta wieksza niz obrot)"},
      {"negative quantity", [](auto& p) { p.code = "64039900"; p.quantity = -2; }, B,
       "ujemna ilosc uzup. (korekta wieksza niz obrot)"},
      {"merged dispatch without VAT id", [](auto& p) { p.vat_id = " "; p.merged = true; }, B,
       "brak ID kontrahenta (pozycja scalona)"},
      {"value 0", [](auto& p) { p.value = 0; p.code = "64039900"; p.quantity = 4; }, W, "wartosc 0"},
      {"origin unknown", [](auto& p) { p.origin = "QU"; }, W, "kraj pochodzenia nieznany (QU)"},
      {"partner without VAT number", [](auto& p) { p.vat_id = "QV999999999999"; }, W,
       "kontrahent bez numeru VAT (QV999999999999)"},
      {"mass 0 for a code with mass", [](auto& p) { p.mass = 0; }, W, "masa 0, kodu nie ma w kody_cn"},
      {"quantity 0 for a tariff code", [](auto& p) { p.code = "85171300"; }, W, "ilosc uzup. 0, kod z listy isztar"},
      {"product without weight", [](auto& p) { p.mass_from_quantity = true; }, W, "towar bez wagi: masa = ilosc"},
  };
  for (const auto& c : cases) {
    CheckedPosition p = sound_position();
    // PozId 7 differs from the default 1, so the last expectation proves that the finding takes
    // the position's own id.
    p.poz_id = 7;
    c.change(p);
    const std::vector<Finding> findings = check(p);
    // On a wrong count, the message shows the row's name and, when there are two or more findings,
    // the reason of the second.
    ASSERT_EQ(findings.size(), 1u) << c.name << ": " << (findings.empty() ? "" : findings[1].reason);
    EXPECT_EQ(findings[0].level, c.level) << c.name;
    EXPECT_EQ(findings[0].reason, c.reason) << c.name;
    EXPECT_EQ(findings[0].poz_id, 7) << c.name;
  }
}

// Tries all 676 codes of two capital letters and expects exactly 27 to pass, with XI and GR among
// them and PL and GB not.
TEST(Checklist, AllowedPartnersAreTheMemberStatesButPolandAndNorthernIreland) {
  int allowed = 0;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) allowed += partner_country_allowed(std::string{a, b}) ? 1 : 0;
  EXPECT_EQ(allowed, 27);
  EXPECT_TRUE(partner_country_allowed("XI"));
  EXPECT_TRUE(partner_country_allowed("GR"));
  EXPECT_FALSE(partner_country_allowed("PL"));
  EXPECT_FALSE(partner_country_allowed("GB"));
}

// Shows both lists taking effect: mass 0 on a mass-free code, and quantity 10 on a tariff code,
// give no finding.
TEST(Checklist, MassFreeAndTariffCodesAreNoWarning) {
  CheckedPosition p = sound_position();
  p.code = "27160000";  // mass-free: mass 0 is right
  p.mass = 0;
  EXPECT_TRUE(check(p).empty());
  p.code = "64039900";  // tariff code with its quantity
  p.mass = 5;
  p.quantity = 10;
  EXPECT_TRUE(check(p).empty());
}

// Builds two positions with one blocking error and one warning each. The expected list keeps
// position order, and within each position the blocking finding comes before the warning.
TEST(Checklist, FindingsNameTheirPositionInOrderAndTheNilDeclarationIsSaid) {
  CheckedDeclaration d;
  d.dispatches = true;
  d.rules_2022 = true;
  CheckedPosition first = sound_position();
  // Value 0 warns, code 64039900 with quantity 3 keeps the tariff warning away, and partner PL
  // below adds the blocking finding.
  first.value = 0;
  first.quantity = 3;
  first.code = "64039900";
  first.partner = "PL";
  CheckedPosition second = sound_position();
  second.poz_id = 2;
  // Origin QU warns and value -5 blocks.
  second.origin = "QU";
  second.value = -5;
  d.positions = {first, second};
  const std::vector<Finding> findings = check_declaration(d, kLists);
  // Each finding holds its level, PozId, commodity code, partner country and reason, in that
  // order.
  const std::vector<Finding> expected = {
      {FindingLevel::kBlocking, 1, "64039900", "PL", "kraj kontrahenta PL"},
      {FindingLevel::kWarning, 1, "64039900", "PL", "wartosc 0"},
      {FindingLevel::kBlocking, 2, "84713000", "DE", "ujemna wartosc (korekta wieksza niz obrot)"},
      {FindingLevel::kWarning, 2, "84713000", "DE", "kraj pochodzenia nieznany (QU)"},
  };
  EXPECT_EQ(findings, expected);
  // The summary counts each level across all positions.
  EXPECT_EQ(findings_summary(findings), "Blokujace: 2, ostrzezenia: 2");
  // A finding as one line: level word, position, code and country, then the reason.
  EXPECT_EQ(finding_line(findings[2]), "BLOKUJACE poz. 2 kod 84713000 kraj DE: ujemna wartosc (korekta wieksza niz obrot)");
  // reasons_of joins the reasons of PozId 1 with "; ", in finding order.
  EXPECT_EQ(reasons_of(findings, 1), "kraj kontrahenta PL; wartosc 0");

  d.positions.clear();
  // With no positions, the checks give a single warning for the empty declaration itself; its line
  // names no position, code or country.
  const std::vector<Finding> nil = check_declaration(d, kLists);
  ASSERT_EQ(nil.size(), 1u);
  EXPECT_EQ(nil[0].level, FindingLevel::kWarning);
  EXPECT_EQ(finding_line(nil[0]), "OSTRZEZENIE: deklaracja bez pozycji (zerowa)");
  EXPECT_EQ(findings_summary(nil), "Blokujace: 0, ostrzezenia: 1");
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

// checked_declaration keeps only the written positions, dropping not_written with PozId 0, and
// copies their figures. It marks position 1, whose item B2 has weight 0 and mass 7; position 2's
// only item also has weight 0 but mass 0, and that position stays unmarked.
TEST(Checklist, ReadsTheWrittenPositionsOfADeclarationAndMarksWeightlessProducts) {
  Declaration d;
  // Type W makes the checked declaration a dispatch.
  d.header.type = 'W';
  const auto item = [](std::string indeks, std::int64_t mass, std::string partner, double weight) {
    Item i;
    i.mag = "1";
    i.indeks = std::move(indeks);
    i.mass = mass;
    i.partner_country = std::move(partner);
    i.weight = weight;
    return i;
  };
  const auto position = [](std::string code, std::string partner, std::int64_t mass, std::int64_t value, int poz_id,
                           std::vector<std::string> items) {
    Position p;
    p.commodity_code = std::move(code);
    p.partner_country = std::move(partner);
    p.mass = mass;
    p.value = value;
    p.poz_id = poz_id;
    p.items = std::move(items);
    return p;
  };
  const Item weighed = item("A1      ", 40, "DE", 2);
  const Item weightless = item("B2      ", 7, "DE", 0);
  const Item mass_free = item("C3      ", 0, "FR", 0);
  // Positions name their items by key(true); that is how checked_declaration finds each item among
  // the ones it is given.
  const Position first = position("84713000", "DE", 47, 900, 1, {weighed.key(true), weightless.key(true)});
  const Position not_written = position("11111111", "US", 5, 0, 0, {});
  const Position second = position("27160000", "FR", 0, 10, 2, {mass_free.key(true)});
  d.positions = {first, not_written, second};
  const CheckedDeclaration checked = checked_declaration(d, {weighed, weightless, mass_free});
  EXPECT_TRUE(checked.dispatches);
  ASSERT_EQ(checked.positions.size(), 2u);
  EXPECT_EQ(checked.positions[0].poz_id, 1);
  EXPECT_EQ(checked.positions[0].mass, 47);
  EXPECT_EQ(checked.positions[0].value, 900);
  EXPECT_TRUE(checked.positions[0].mass_from_quantity);
  EXPECT_EQ(checked.positions[1].poz_id, 2);
  EXPECT_EQ(checked.positions[1].code, "27160000");
  EXPECT_FALSE(checked.positions[1].mass_from_quantity);
}

}  // namespace
}  // namespace intra
