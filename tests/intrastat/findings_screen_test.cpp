/*
 * Drives review_findings through scripted keys on a test screen. It lists the findings with a
 * count of blocking ones and warnings. Enter on a row asks the callback for the document lines of
 * that row's position and shows them, and Esc steps back. A final answer decides the returned
 * bool, which says whether to write. An empty list returns true without drawing or asking. The
 * proposed answer is N when any finding blocks and T when all are warnings.
 */
#include "intrastat/findings_screen.h"

#include <gtest/gtest.h>

#include "screen/key_codes.h"
#include "screen/key_script.h"
#include "screen/test_screen.h"

namespace intra {
namespace {

using testing::keys;
using testing::TestScreen;

// Each finding holds a level, position, commodity code, country and reason, in the columns the
// list shows: two findings at position 2 and one at position 5.
const std::vector<Finding> kFindings = {
    {FindingLevel::kBlocking, 2, "6403990", "PL", "kraj kontrahenta PL"},
    {FindingLevel::kWarning, 2, "6403990", "PL", "wartosc 0"},
    {FindingLevel::kWarning, 5, "84713000", "DE", "towar bez wagi: masa = ilosc"},
};

// Quantity is in thousandths and value in hundredths, so 2000 is shown as 2.000 and -5025 as
// -50.25.
DocumentLine document_line(std::string kind, std::string number, std::string indeks, std::int64_t quantity,
                           std::int64_t value) {
  DocumentLine l;
  l.document_kind = std::move(kind);
  l.document_number = std::move(number);
  l.date = "20240312";
  l.contractor_kind = "O";
  l.contractor_code = "K0001   ";
  l.mag = "1";
  l.indeks = std::move(indeks);
  l.name = "KOMPUTER PRZENOSNY 15 CALI     ";
  l.quantity_thousandths = quantity;
  l.value_hundredths = value;
  l.currency = "   ";
  return l;
}

std::vector<TracedLine> lines_of_five() {
  DocumentLine euro = document_line("FV ", "12/24   ", "A1      ", 2000, 10000);
  euro.currency = "EUR";
  // The rate is in millionths, so 4512300 shows as 4.5123; the correction's blank currency shows
  // as x 1.00.
  euro.rate_millionths = 4512300;
  return {{5, euro, "HANDEL GMBH"}, {5, document_line("KOR", "3       ", "B2      ", -1500, -5025), "HANDEL GMBH"}};
}

std::string screen_rows(const TestScreen& t, int from, int to) {
  std::string rows;
  // Takes columns 2 to 77 of each row and closes each with |, so trailing blanks stay visible in
  // the expected text.
  for (int r = from; r <= to; ++r) rows += t.row(r).substr(2, 76) + "|\n";
  return rows;
}

TEST(FindingsScreen, NoFindingsShowNothingAndWrite) {
  TestScreen t;
  t.con.say(0, 0, "FORMULARZ");
  EXPECT_TRUE(review_findings({}, [](int) { return std::vector<TracedLine>(); }, t.con));
  EXPECT_EQ(t.text(0, 0, 9), "FORMULARZ");
}

TEST(FindingsScreen, ListShowsTheSummaryAndEnterTheLinesBehindThePosition) {
  TestScreen t;
  std::string findings_screen, drill_down;
  std::vector<int> asked;
  int shots = 0;
  // Each Alt+K snapshots rows 1 to 8: the first press captures the list, the second the
  // drill-down.
  t.con.bind_hot_key(key::kAltK, [&] {
    (shots++ == 0 ? findings_screen : drill_down) = screen_rows(t, 1, 8);
  });
  // Down twice reaches the third finding, position 5, and Enter opens its lines. Esc goes back to
  // the list, a second Esc leaves it, and t answers yes.
  t.terminal.type(keys({key::kAltK, key::kDown, key::kDown, key::kEnter, key::kAltK, key::kEsc, key::kEsc, "t"}));
  EXPECT_TRUE(review_findings(kFindings, [&](int poz_id) {
    asked.push_back(poz_id);
    return lines_of_five();
  }, t.con));
  EXPECT_EQ(asked, std::vector<int>{5});
  EXPECT_EQ(findings_screen,
            "KONTROLA DEKLARACJI                             Blokujace: 1, ostrzezenia: 2|\n"
            "Rodzaj  Poz. Kod       Kraj Powod                                           |\n"
            "BLOKUJE    2 6403990   PL   kraj kontrahenta PL                             |\n"
            "uwaga      2 6403990   PL   wartosc 0                                       |\n"
            "uwaga      5 84713000  DE   towar bez wagi: masa = ilosc                    |\n"
            "                                                                            |\n"
            "                                                                            |\n"
            "                                                                            |\n");
  EXPECT_EQ(drill_down,
            "DOKUMENTY POZYCJI 5: 84713000 DE                                    Linii: 2|\n"
            "Rd  Numer    Data       Kontrahent  /  towar, ilosc, wartosc, waluta x kurs |\n"
            "FV  12/24    12.03.2024 O K0001    HANDEL GMBH                              |\n"
            "    1 A1       KOMPUTER PRZEN      2.000       100.00 EUR x 4.5123          |\n"
            "KOR 3        12.03.2024 O K0001    HANDEL GMBH                              |\n"
            "    1 B2       KOMPUTER PRZEN     -1.500       -50.25     x 1.00            |\n"
            "                                                                            |\n"
            "                                                                            |\n");
}

TEST(FindingsScreen, TheAnswerDecidesAndBlockingProposesNo) {
  const struct {
    const char* name;
    std::vector<Finding> findings;
    std::vector<int> script;
    bool write;
  } cases[] = {
      {"blocking, Enter takes N", kFindings, keys({key::kEsc, key::kEnter}), false},
      {"blocking, T writes", kFindings, keys({key::kEsc, "T"}), true},
      {"warnings only, Enter takes T", {kFindings[2]}, keys({key::kEsc, key::kEnter}), true},
      {"warnings only, N goes back", {kFindings[2]}, keys({key::kEsc, "n"}), false},
  };
  for (const auto& c : cases) {
    TestScreen t;
    t.terminal.type(c.script);
    EXPECT_EQ(review_findings(c.findings, [](int) { return std::vector<TracedLine>(); }, t.con), c.write) << c.name;
    // No key is left over, so each script is exactly what the screens consumed.
    EXPECT_EQ(t.terminal.keys_left(), 0u) << c.name;
  }
}

TEST(FindingsScreen, TheNilDeclarationFindingHasNoLinesToShow) {
  TestScreen t;
  int asked = 0;
  // Enter on the position-0 finding asks for no lines. Esc leaves the list, and Enter takes the
  // proposed T, since the only finding is a warning.
  t.terminal.type(keys({key::kEnter, key::kEsc, key::kEnter}));
  const std::vector<Finding> nil = {{FindingLevel::kWarning, 0, "", "", "deklaracja bez pozycji (zerowa)"}};
  EXPECT_TRUE(review_findings(nil, [&](int) {
    ++asked;
    return std::vector<TracedLine>();
  }, t.con));
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace intra
