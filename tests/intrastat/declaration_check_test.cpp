/*
 * Checks whole runs. check_run reads a run's own declaration together with the items it collected.
 * check_merged checks a merged declaration against the run and carries the item-based findings
 * over to the position matching the run's own. A last test fixes how the viewer's workbook is
 * named.
 */
#include "intrastat/declaration_check.h"

#include <gtest/gtest.h>

namespace intra {
namespace {

// Builds a position whose partner id is padded with spaces to 20 characters, with a fixed
// warehouse and index, mass 5 and value 100.
Position position(std::string code, std::string partner, std::string origin, std::string id, int poz_id) {
  Position p;
  p.commodity_code = std::move(code);
  p.partner_country = std::move(partner);
  p.origin_country = std::move(origin);
  p.partner_id = std::move(id);
  p.partner_id.resize(20, ' ');
  p.mag = "1";
  p.indeks = "A1      ";
  p.mass = 5;
  p.value = 100;
  p.poz_id = poz_id;
  return p;
}

// The run's own dispatch declaration of 2026: one position of a product
// without weight.
DeclarationOutcome own_run() {
  // A finished run (done is true) with one From2022 dispatch position. Its single item leaves the
  // weight unset, and the position names that item by its From2022 key.
  DeclarationOutcome outcome;
  outcome.declaration.header.type = 'W';
  outcome.declaration.header.rules = DeclarationRules::From2022;
  Item weightless;
  weightless.mag = "1";
  weightless.indeks = "A1      ";
  weightless.partner_country = "DE";
  weightless.origin_country = "CN";
  weightless.partner_id = "DE123456789";
  weightless.partner_id.resize(20, ' ');
  weightless.mass = 5;
  Position own = position("84713000", "DE", "CN", "DE123456789", 1);
  own.items = {weightless.key(true, DeclarationRules::From2022)};
  outcome.declaration.positions = {own};
  outcome.items = {weightless};
  outcome.done = true;
  return outcome;
}

// The weightless item reaches its position through the key, so that warning is the only finding.
TEST(DeclarationCheck, TheRunsOwnPositionIsCheckedWithItsItems) {
  const std::vector<Finding> findings = check_run(own_run());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].reason, "towar bez wagi: masa = ilosc");
}

// The run's position comes back with PozId 2 and value 250, yet still gets the weightless warning,
// so the match does not rest on those two fields. The older position without a partner id blocks,
// and the findings follow the merged positions' order.
TEST(DeclarationCheck, AMergedDeclarationKeepsTheWeightlessFindingAndNamesAnOlderTablesPosition) {
  const DeclarationOutcome outcome = own_run();
  Declaration merged;
  merged.header = outcome.declaration.header;
  // The own position, now with the other installation's figures added and
  // a new PozId, and a position of an older table without ID_KONTR.
  Position own = position("84713000", "DE", "CN", "DE123456789", 2);
  own.value = 250;
  Position older = position("64039900", "FR", "IT", "", 1);
  older.partner_id_missing = true;
  merged.positions = {older, own};
  const std::vector<Finding> findings = check_merged(merged, outcome);
  const std::vector<Finding> expected = {
      {FindingLevel::kBlocking, 1, "64039900", "FR", "brak ID kontrahenta (pozycja scalona)"},
      {FindingLevel::kWarning, 2, "84713000", "DE", "towar bez wagi: masa = ilosc"},
  };
  EXPECT_EQ(findings, expected);
}

// The name joins the type letter with the month padded to two digits, under TXT.
TEST(DeclarationCheck, TheWorkbookOfTheViewerIsNamedByTypeAndMonth) {
  DeclarationHeader header;
  header.type = 'P';
  header.month = 3;
  EXPECT_EQ(declaration_workbook_name(header), "TXT\\intr_P03.xlsx");
}

}  // namespace
}  // namespace intra
