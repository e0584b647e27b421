// The auxiliary tables of the rebuild: payment orders and their archive,
// batches, packaging, the small indexed tables, the customer transfer, the
// discount table merge, the advance invoices' rate change, the
// price-checker list, consignment notes and the operator log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include <string>
#include <vector>

#include "auxiliary_fixture.h"
#include "database/auxiliary_steps.h"
#include "database/rebuild_leftovers.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/tworz.h"
#include "runtime/public_variables.h"

namespace intra {
namespace {

// create builds a table from a structure through TWORZ, add fills it through the engine, and
// key_of reads the key an index was built with.
struct AuxTablesTest : ::testing::Test, testing::AuxiliaryFixture {
  // Every name the structures ask about is answered false, so the structures stay the same across
  // tests.
  StructureConditions plain{[](std::string_view) { return false; }};

  void create(const std::string& path, const std::vector<FieldSpec>& fields) {
    ASSERT_TRUE(TWORZ(structure_string(path, fields)));
  }
  // Appends records through the engine: each row names its fields.
  void add(const std::string& path, const std::vector<std::vector<std::pair<std::string, Value>>>& rows) {
    // Opens the table, appends every row and closes the area again, so the step under test can
    // open it itself.
    ASSERT_TRUE(use(path));
    for (const auto& row : rows) {
      ASSERT_TRUE(DBAPPEND());
      for (const auto& [name, value] : row) ASSERT_TRUE(FIELDPUT(name, value)) << name;
    }
    DBCLOSEAREA();
  }
  // Reads the first 1024 bytes of the index header and returns the key expression stored from byte
  // 22, up to 256 bytes ending at the first NUL. A missing or short file yields an empty string.
  std::vector<std::string> key_of(const std::string& index) {
    TableError error;
    std::ifstream in(disk.resolve(index), std::ios::binary);
    std::string head(1024, '\0');
    in.read(head.data(), 1024);
    const std::string key = head.substr(22, 256);
    return {key.substr(0, key.find('\0'))};
  }
};

// --- payment orders

struct PaymentOrdersTest : AuxTablesTest {
  // Old orders come in three kinds by i % 3, all dated 31 to 330 days back: an old DATA_DR, an old
  // DATA, or no DATA_DR. New ones have DATA 30 days back and DATA_DR of today. KWOTA marks O or N,
  // and TYTUL carries a unique id for the counts.
  void orders(int old_ones, int new_ones) {
    create("PP", pp_structure(plain));
    std::vector<std::vector<std::pair<std::string, Value>>> rows;
    for (int i = 0; i < old_ones; ++i) {
      // Old by DATA_DR, by DATA, or with an empty DATA_DR.
      const Date old_date = today().plus_days(-31 - (i % 300));
      const Value id("O" + std::to_string(i));
      if (i % 3 == 0)
        rows.push_back({{"DATA", Value(today())}, {"DATA_DR", Value(old_date)}, {"KWOTA", Value("O")}, {"TYTUL", id}});
      if (i % 3 == 1)
        rows.push_back({{"DATA", Value(old_date)}, {"DATA_DR", Value(today())}, {"KWOTA", Value("O")}, {"TYTUL", id}});
      if (i % 3 == 2) rows.push_back({{"DATA", Value(today())}, {"KWOTA", Value("O")}, {"TYTUL", id}});
    }
    for (int i = 0; i < new_ones; ++i) {
      rows.push_back({{"DATA", Value(today().plus_days(-30))},
                      {"DATA_DR", Value(today())},
                      {"KWOTA", Value("N")},
                      {"TYTUL", Value("N" + std::to_string(i))}});
    }
    add("PP", rows);
  }
  static std::size_t count(const std::vector<std::string>& values, const std::string& v) {
    return static_cast<std::size_t>(std::count(values.begin(), values.end(), v));
  }
};

// 150 old plus 51 new makes 201, which is over 200. The 51 within 30 days stay, the 150 go to the
// year's archive PP2024, and area 19 is closed afterwards.
TEST_F(PaymentOrdersTest, MoreThan200KeepTheLast30DaysAndArchiveTheRest) {
  orders(150, 51);
  payment_orders();
  const auto kept = column("PP", "KWOTA");
  EXPECT_EQ(kept.size(), 51u);
  EXPECT_EQ(count(kept, "N"), 51u);
  const auto archived = column("PP2024", "KWOTA");
  EXPECT_EQ(archived.size(), 150u);
  EXPECT_EQ(count(archived, "O"), 150u);
  EXPECT_FALSE(area(19).used());
}

// 150 + 50 = 200 does not exceed the limit, so nothing is archived and PP2024 is not made.
TEST_F(PaymentOrdersTest, TwoHundredStayWhereTheyAre) {
  orders(150, 50);
  payment_orders();
  EXPECT_EQ(records("PP"), 200u);
  EXPECT_FALSE(exists("PP2024.DBF"));
  EXPECT_FALSE(area(19).used());
}

TEST_F(PaymentOrdersTest, AnExistingArchiveGetsTheOldOrdersAppended) {
  create("PP2024", pp_structure(plain));
  add("PP2024", {{{"KWOTA", Value("A")}}, {{"KWOTA", Value("A")}}});
  orders(150, 51);
  payment_orders();
  const auto archived = column("PP2024", "KWOTA");
  // The archive holds its 2 earlier records plus the 150 moved.
  EXPECT_EQ(archived.size(), 152u);
  EXPECT_EQ(count(archived, "A"), 2u);
  EXPECT_EQ(records("PP"), 51u);
}

// The archive busy: nothing moves, no order waits in a scratch file; the
// next run, with the archive free, moves them. No order is lost on the
// way, even when the run in between has fewer than 201 to look at.
TEST_F(PaymentOrdersTest, ABusyArchiveLeavesEveryOrderInPlaceUntilANextRun) {
  create("PP2024", pp_structure(plain));
  orders(150, 51);
  {
    // The holder is released at the end of the block, so the second call finds the archive free.
    auto holder = other_station("PP2024", false);
    payment_orders();
  }
  // All 201 stay, and no scratch table is left behind.
  EXPECT_EQ(records("PP"), 201u);
  EXPECT_EQ(records("PP2024"), 0u);
  EXPECT_FALSE(exists("xxx.dbf"));
  EXPECT_FALSE(exists("yyy.dbf"));
  EXPECT_FALSE(exists("PP_new.dbf"));
  payment_orders();
  EXPECT_EQ(records("PP"), 51u);
  EXPECT_EQ(column("PP2024", "KWOTA").size(), 150u);
}

// The step killed with SIGKILL at seeded moments, then the next start
// (the leftovers recovered, the step run again): every order is in PP or
// in the archive, the kept ones in PP, none lost.
TEST_F(PaymentOrdersTest, AKilledArchivingNeverLosesAnOrder) {
  constexpr int kOld = 2000;
  constexpr int kNew = 700;
  // Forks a child that runs the step and ends with _exit, skipping the fixture's teardown. The
  // parent polls every 200 microseconds and sends SIGKILL once delay has passed. It returns true
  // when the child was killed and false when it finished first.
  const auto run_killed = [&](std::chrono::microseconds delay) {
    const pid_t child = fork();
    if (child == 0) {
      payment_orders();
      _exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start >= delay) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  };
  // Closes every area and deletes every .dbf, so each round starts from the same 2700 orders.
  const auto fresh = [&] {
    DBCLOSEALL();
    for (const auto& e : disk.list("*.dbf")) disk.remove(e.name);
    orders(kOld, kNew);
  };
  fresh();
  const auto t0 = std::chrono::steady_clock::now();
  // A run given an hour is never killed; its length sets the range of kill moments.
  ASSERT_FALSE(run_killed(std::chrono::hours(1)));
  const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  // A fixed seed makes the kill moments repeat from run to run.
  std::mt19937 random(17052024);
  std::uniform_int_distribution<long long> moment(0, full.count());
  int killed = 0, duplicated = 0;
  const auto started = std::chrono::steady_clock::now();
  // Runs at most 25 rounds, cut short after 5 seconds.
  for (int round = 1; round <= 25 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5); ++round) {
    fresh();
    const auto delay = std::chrono::microseconds(moment(random));
    if (run_killed(delay)) ++killed;
    // Recovers what the killed run left and runs the step again, as a restart would.
    recover_interrupted_rebuilds({"."});
    payment_orders();
    const std::string run = "round " + std::to_string(round) + ", killed after " + std::to_string(delay.count()) + " us";
    std::multiset<std::string> kept, archived;
    for (const std::string& id : column("PP", "TYTUL")) kept.insert(id);
    for (const std::string& id : column("PP2024", "TYTUL")) archived.insert(id);
    // Each new order must be in PP exactly once, and each old one at least once in PP2024. A
    // second copy is counted, not failed.
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kNew)) << run;
    for (int i = 0; i < kNew; ++i) EXPECT_EQ(kept.count("N" + std::to_string(i)), 1u) << run;
    for (int i = 0; i < kOld; ++i) {
      const std::size_t n = archived.count("O" + std::to_string(i));
      EXPECT_GE(n, 1u) << run << ": order O" << i << " lost";
      if (n > 1) ++duplicated;
    }
    // Stops at the first failing round so its messages stay readable.
    if (HasFailure()) break;
  }
  std::printf("payment orders: %d runs killed, %d orders archived twice (a kill between the archive and PP)\n",
              killed, duplicated);
}

// --- batches

struct BatchesTest : AuxTablesTest {
  BatchesTest() { touch("PARTIA20.TXT"); }
  // Adds one record in warehouse 1 and one with a blank MAG.
  void batch_records() {
    create("partia20", partia20_structure(plain));
    add("partia20", {{{"MAG", Value("1")}, {"INDEKS", Value("A")}}, {{"INDEKS", Value("B")}}});
  }
};

// The blank-warehouse record is removed on the 2nd and 3rd but not the 1st or 4th, and on any day
// when PACK20.TXT is present. Both indexes are made and area 202 is closed each time.
TEST_F(BatchesTest, BlankWarehousesArePackedOnTheSecondAndThirdOrOnRequest) {
  const struct {
    int day;
    bool marker;
    std::uint32_t left;
  } cases[] = {{1, false, 2}, {2, false, 1}, {3, false, 1}, {4, false, 2}, {17, true, 1}};
  for (const auto& c : cases) {
    on_day(Date::from_ymd(2024, 5, c.day));
    batch_records();
    if (c.marker) touch("PACK20.TXT");
    batches();
    EXPECT_EQ(records("partia20"), c.left) << c.day;
    EXPECT_TRUE(exists("partia20.ntx"));
    EXPECT_TRUE(exists("partia21.ntx"));
    EXPECT_FALSE(area(202).used());
  }
  // The marker is used up: renamed to pack20.tx.
  EXPECT_FALSE(exists("PACK20.TXT"));
  EXPECT_TRUE(exists("pack20.tx"));
}

// Every record is marked deleted, so the step empties the table. Once another station holds it,
// the step shows its busy message instead.
TEST_F(BatchesTest, ATableOfOnlyDeletedRecordsIsEmptiedAndABusyOneReported) {
  batch_records();
  DBSELECTAREA(250);
  ASSERT_TRUE(DBUSEAREA("partia20", "CHECK", false));
  DBGOTOP();
  while (!EOF_()) {
    DBDELETE();
    DBSKIP();
  }
  DBCLOSEAREA();
  batches();
  EXPECT_EQ(records("partia20"), 0u);
  auto other = other_station("partia20", true);
  watch_messages();
  batches();
  EXPECT_TRUE(was_shown("Ktos uzywa PARTIA20.DBF"));
}

// --- packaging and the small tables

TEST_F(AuxTablesTest, PackagingWithoutXIsRebuiltAndMarked) {
  // opak lacks the field X, which sets off the rebuild.
  table("opak", {{"MAG", 'C', 1, 0}, {"NAZWA", 'C', 30, 0}}, {{Value("1"), Value("SKRZYNKA")}});
  EXPECT_TRUE(packaging());
  EXPECT_EQ(column("opak", "X"), std::vector<std::string>{"X"});
  EXPECT_EQ(column("opak", "NAZWA"), std::vector<std::string>{"SKRZYNKA"});
  EXPECT_EQ(key_of("opak.ntx"), std::vector<std::string>{"mag"});
  // With its index present and no request, the table is left alone.
  const auto before = bytes("opak.ntx");
  add("opak", {{{"MAG", Value("2")}}});
  EXPECT_TRUE(packaging());
  EXPECT_EQ(bytes("opak.ntx"), before);
}

TEST_F(AuxTablesTest, TheSmallTablesAreMadeByTheirSwitchesAndIndexed) {
  // Each marker file switches on one of the three tables.
  touch("WAL.TXT");
  touch("DOSTAWCY.XXX");
  touch("AS_ZB.TXT");
  EXPECT_TRUE(exchange_rates());
  EXPECT_TRUE(supplier_list());
  EXPECT_TRUE(barcode_register());
  EXPECT_EQ(key_of("wal.ntx"), std::vector<std::string>{"waluta+DESCEND(DTOS(data))"});
  EXPECT_EQ(key_of("wal2.ntx"), std::vector<std::string>{"DESCEND(DTOS(data))+waluta"});
  EXPECT_EQ(key_of("dostawcy.ntx"), std::vector<std::string>{"DESCEND(DTOS(data))"});
  EXPECT_EQ(key_of("as_zb.ntx"), std::vector<std::string>{"kod13disp"});
  EXPECT_EQ(key_of("as_zb2.ntx"), std::vector<std::string>{"kod13"});
  // The steps close the areas they used.
  for (int n : {22, 32, 232}) EXPECT_FALSE(area(n).used()) << n;
}

TEST_F(AuxTablesTest, ABusyTableThatMustBeIndexedEndsTheRunWithItsMessage) {
  touch("WAL.TXT");
  EXPECT_TRUE(exchange_rates());
  // Another station holds wal, so the step that must index it returns false and shows its message.
  auto other = other_station("wal", true);
  watch_messages();
  EXPECT_FALSE(exchange_rates());
  EXPECT_TRUE(was_shown("Plik wal.dbf niedostepny"));
}

TEST_F(AuxTablesTest, AnOldSupplierListIsWidenedWithItsRecords) {
  // Builds an old supplier list with only DATA and a narrower WIEPRZOWE.
  table("dostawcy", {{"DATA", 'D', 8, 0}, {"WIEPRZOWE", 'C', 40, 0}}, {{Value(today()), Value("SCHAB")}});
  EXPECT_TRUE(supplier_list());
  ASSERT_TRUE(use("dostawcy"));
  EXPECT_GT(FIELDPOS("INDYCZE"), 0);
  // The widened field holds 100 characters, padded; the stored text stays SCHAB.
  EXPECT_EQ(FIELDGET("WIEPRZOWE").text().size(), 100u);
  DBCLOSEAREA();
  EXPECT_EQ(column("dostawcy", "WIEPRZOWE"), std::vector<std::string>{"SCHAB"});
}

TEST_F(AuxTablesTest, ForeignNamesGetTheirLanguagesAndOldNamesTheirLanguageField) {
  touch("AS_EX.TXT");
  table("as_ex", {{"INDEKS", 'C', 8, 0}, {"NAZWA_EX", 'C', 30, 0}}, {{Value("A1"), Value("APPLE")}});
  EXPECT_TRUE(foreign_names());
  // as_ex0 gets four language codes. The old as_ex record gets JEZYK A and MAG 1 and keeps its
  // name.
  EXPECT_EQ(column("as_ex0", "JEZYK"), (std::vector<std::string>{"A", "F", "N", "S"}));
  EXPECT_EQ(column("as_ex", "JEZYK"), std::vector<std::string>{"A"});
  EXPECT_EQ(column("as_ex", "MAG"), std::vector<std::string>{"1"});
  EXPECT_EQ(column("as_ex", "NAZWA_EX"), std::vector<std::string>{"APPLE"});
  EXPECT_EQ(key_of("as_ex.ntx"), std::vector<std::string>{"jezyk+mag+indeks"});
  // Run again: no second set of languages.
  EXPECT_TRUE(foreign_names());
  EXPECT_EQ(records("as_ex0"), 4u);
}

TEST_F(AuxTablesTest, ConsignmentNotesAndLabelsAreMadeWithTheirDirectories) {
  touch("CMR.TXT");
  touch("ZEBRA.TXT");
  consignment_notes_and_labels();
  EXPECT_EQ(key_of("cmr_rd.ntx"), std::vector<std::string>{"rd+nrd+DTOS(data)"});
  EXPECT_EQ(key_of("cmr_odb.ntx"), std::vector<std::string>{"odb+DESCEND(STR(RECNO(),5))"});
  EXPECT_EQ(key_of("zebra.ntx"), std::vector<std::string>{"jezyk+rodzaj"});
  EXPECT_TRUE(files.is_directory("CMR"));
  EXPECT_TRUE(files.is_directory("ZEBRA"));
  // A label table with a narrow P01_1 is widened, its texts kept.
  table("zebra", {{"JEZYK", 'C', 1, 0}, {"RODZAJ", 'C', 3, 0}, {"P01_1", 'C', 20, 0}}, {{Value("A"), Value("X")}});
  consignment_notes_and_labels();
  ASSERT_TRUE(use("zebra"));
  EXPECT_GT(FIELDPOS("SZYLD2"), 0);
  DBCLOSEAREA();
  EXPECT_EQ(column("zebra", "RODZAJ"), std::vector<std::string>{"X"});
}

// --- customers, discounts

// The company record open in area 1 under the name given.
void open_company(AuxTablesTest& t, const std::string& name) {
  t.table("firma", {{"NODB", 'C', 30, 0}, {"NODB1", 'C', 30, 0}}, {{Value(name), Value("")}});
  DBSELECTAREA(1);
  ASSERT_TRUE(DBUSEAREA("firma", "firma", true));
}

TEST_F(AuxTablesTest, NewSevenDigitCustomersOfZooJoinZoOnce) {
  open_company(*this, "KLAMORA HURT");
  table("24\\05\\zo", {{"ODB", 'C', 8, 0}, {"NODB", 'C', 30, 0}, {"RABAT", 'N', 6, 2}},
        {{Value("1234567 "), Value("ZNANY")}});
  // zo is opened in area 3 with its odb index.
  DBSELECTAREA(3);
  ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo", false));
  ASSERT_TRUE(DBCREATEINDEX("24\\05\\zo", "odb"));
  // Of the four zoo records only 7654321 joins. 1234567 is already in zo, 12345 is too short and
  // 765432A holds a letter.
  table("zoo", {{"ODB", 'C', 8, 0}, {"NODB", 'C', 30, 0}, {"MODB", 'C', 20, 0}, {"RABAT", 'N', 6, 2}},
        {{Value("1234567"), Value("INNY OPIS")}, {Value("7654321"), Value("NOWY"), Value("RADOM"), Value(5.0)},
         {Value("12345"), Value("ZA KROTKI")}, {Value("765432A"), Value("LITERA")}});
  customer_transfer();
  // The step leaves area 3 selected at its record 1.
  EXPECT_EQ(SELECT(), 3);
  EXPECT_EQ(RECNO(), 1u);
  DBCLOSEAREA();
  EXPECT_EQ(column("24\\05\\zo", "ODB"), (std::vector<std::string>{"1234567", "7654321"}));
  EXPECT_EQ(column("24\\05\\zo", "NODB"), (std::vector<std::string>{"ZNANY", "NOWY"}));
  EXPECT_EQ(column("24\\05\\zo", "RABAT"), (std::vector<std::string>{"0.00", "0.00"}));  // character fields only
  // The file is consumed, so the next rebuild adds nothing.
  EXPECT_FALSE(exists("zoo.dbf"));
  // zoo.dbf is renamed to zoo_.dbf.
  EXPECT_TRUE(exists("zoo_.dbf"));
}

TEST_F(AuxTablesTest, TheDiscountMergeKeepsTheFirstRecordOfEveryKeyOnlyWithThree) {
  files.make_directory("hlp");
  table("hlp\\rabat", {{"ODB", 'C', 8, 0}, {"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"RABAT", 'N', 6, 2}},
        {{Value("K2"), Value("1"), Value("A"), Value(5.0)},
         {Value("K1"), Value("1"), Value("A"), Value(3.0)},
         {Value("K2"), Value("1"), Value("A"), Value(7.0)},
         {Value("K1"), Value("2"), Value("A"), Value(1.0)}});
  // Without WWW set to "3", the merge leaves all 4 records.
  discount_table_merge();
  EXPECT_EQ(records("hlp\\rabat"), 4u);  // without the argument "3" nothing happens
  publics().set("WWW", Value("3"));
  discount_table_merge();
  // The order is odb+mag+indeks: K1/1/A 3.00, then K1/2/A 1.00. Of the two K2/1/A records only the
  // first, 5.00, is kept; 7.00 goes.
  EXPECT_EQ(column("hlp\\rabat", "ODB"), (std::vector<std::string>{"K1", "K1", "K2"}));
  EXPECT_EQ(column("hlp\\rabat", "RABAT"), (std::vector<std::string>{"3.00", "1.00", "5.00"}));
  EXPECT_EQ(key_of("hlp\\rabat.ntx"), std::vector<std::string>{"odb+mag+indeks"});
}

// --- price-checker list

struct PriceCheckerTest : AuxTablesTest {
  PriceCheckerTest() {
    // WERYFIKA.NEW asks for the list, and ALT_W.TXT dated yesterday shows it was not yet made
    // today.
    touch("WERYFIKA.NEW");
    touch("ALT_W.TXT");
    date_file("ALT_W.TXT", today().plus_days(-1));
    // Four items: two with a code and a price, one without a code, one priced 0, and the last in
    // warehouse 2.
    table("24\\05\\as",
          {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"KOD13", 'C', 13, 0},
           {"CENA2", 'N', 10, 2}, {"ILOSC", 'N', 10, 2}},
          {{Value("1"), Value("A1"), Value("KAWA"), Value("5901234123457"), Value(18.4), Value(-2.0)},
           {Value("1"), Value("A2"), Value("BEZ KODU"), Value(""), Value(3.0), Value(1.0)},
           {Value("1"), Value("A3"), Value("HERBATA"), Value("5900000000017"), Value(0.0), Value(1.0)},
           {Value("2"), Value("B1"), Value("CUKIER"), Value("5900000000024"), Value(3.1), Value(7.5)}});
    DBSELECTAREA(2);
    EXPECT_TRUE(DBUSEAREA("24\\05\\as", "as", false));
  }
};

TEST_F(PriceCheckerTest, TheListAndItsExportAreMadeAtMostOnceADay) {
  // Only KAWA and CUKIER qualify. Each line holds the name padded to 30, the code and the price
  // left-aligned in 8, separated by semicolons and ended by CRLF. Area 2 stays selected.
  EXPECT_TRUE(price_checker_list());
  EXPECT_EQ(SELECT(), 2);
  EXPECT_EQ(bytes("WERYFIKA\\TOWARY.TXT"),
            "KAWA                          ;5901234123457;18.40   ;\r\n"
            "CUKIER                        ;5900000000024;3.10    ;\r\n");
  EXPECT_EQ(key_of("weryfika\\tow.ntx"), std::vector<std::string>{"kodpask"});
  // The marker now carries today's date (the disk's clock is the real one:
  // the file is given the virtual day): a second rebuild the same day
  // leaves the list alone, the next day refreshes it.
  date_file("ALT_W.TXT", today());
  DBGOTO(1);
  ASSERT_TRUE(FIELDPUT("CENA2", Value(19.0)));
  DBCOMMIT();
  // The marker carries today's date, so the new price 19.00 is not written.
  EXPECT_TRUE(price_checker_list());
  EXPECT_NE(bytes("WERYFIKA\\TOWARY.TXT").find(";18.40   ;"), std::string::npos);
  on_day(today().plus_days(1));
  // On the next day the list is made again with 19.00.
  EXPECT_TRUE(price_checker_list());
  EXPECT_NE(bytes("WERYFIKA\\TOWARY.TXT").find(";19.00   ;"), std::string::npos);
}

TEST_F(PriceCheckerTest, OneWarehouseWithItsQuantitiesWhenTheMarkersSaySo) {
  // WERYFIKA.MAG keeps only warehouse 1, dropping CUKIER. WERYFIKA.ILO adds a quantity column,
  // where KAWA's -2 shows as 0.00.
  touch("WERYFIKA.MAG");
  touch("WERYFIKA.ILO");
  EXPECT_TRUE(price_checker_list());
  EXPECT_EQ(bytes("WERYFIKA\\TOWARY.TXT"), "KAWA                          ;5901234123457;18.40   ;        0.00;\r\n");
}

// --- advance invoices

struct AdvanceInvoicesTest : AuxTablesTest {
  // Sets up the marker and both directories the step works in.
  AdvanceInvoicesTest() {
    touch("FV_ZAL.TXT");
    files.make_directory("FV_ZAL");
    files.make_directory("FV_ZAM");
  }
};

// An invoice dated the first day of 2011 is recalculated from gross. 122.00 / 1.23 gives 99.19 net
// and 22.81 tax, and 53.50 / 1.08 gives 49.54 and 3.96. The invoice dated the day before keeps its
// values.
TEST_F(AdvanceInvoicesTest, TheRateChangeOf2011IsMadeOnceOnInvoicesFromThatDay) {
  create("fv_zal\\dowod", advance_invoices_structure(plain));
  add("fv_zal\\dowod", {{{"DATA", Value(Date::from_ymd(2011, 1, 1))}, {"N22", Value(100.0)}, {"V22", Value(22.0)},
                         {"N07", Value(50.0)}, {"V07", Value(3.5)}},
                        {{"DATA", Value(Date::from_ymd(2010, 12, 31))}, {"N22", Value(100.0)}, {"V22", Value(22.0)}}});
  EXPECT_TRUE(orders_and_advance_invoices());
  EXPECT_EQ(column("fv_zal\\dowod", "N22"), (std::vector<std::string>{"99.19", "100.00"}));
  EXPECT_EQ(column("fv_zal\\dowod", "V22"), (std::vector<std::string>{"22.81", "22.00"}));
  EXPECT_EQ(column("fv_zal\\dowod", "N07"), (std::vector<std::string>{"49.54", "0.00"}));
  EXPECT_EQ(column("fv_zal\\dowod", "V07"), (std::vector<std::string>{"3.96", "0.00"}));
  // kor_2011 holds the table as it was before the change, and its presence stops a second change.
  EXPECT_EQ(column("fv_zal\\kor_2011", "N22"), (std::vector<std::string>{"100.00", "100.00"}));
  // Once: the copy records it.
  EXPECT_TRUE(orders_and_advance_invoices());
  EXPECT_EQ(column("fv_zal\\dowod", "N22"), (std::vector<std::string>{"99.19", "100.00"}));
  EXPECT_EQ(key_of("fv_zal\\dowod1.ntx"), std::vector<std::string>{"rd+nrd+odb+DTOS(data)"});
  EXPECT_EQ(key_of("fv_zal\\dowod2.ntx"), std::vector<std::string>{"odb+zam_rd+zam_nrd+DTOS(zam_data)"});
  EXPECT_EQ(key_of("fv_zal\\dowod3.ntx"), std::vector<std::string>{"DTOS(data)+rd+nrd"});
  EXPECT_EQ(key_of("fv_zam\\dow1.ntx"), std::vector<std::string>{"odb+rd+nrd+DTOS(data)+lp"});
  EXPECT_EQ(key_of("fv_zam\\dowod1.ntx"), std::vector<std::string>{"odb+rd+nrd+DTOS(data)"});
}

TEST_F(AdvanceInvoicesTest, TheKindsAreAddedOnceToSlow) {
  create("24\\05\\slow", slow_structure(plain));
  DBSELECTAREA(9);
  ASSERT_TRUE(DBUSEAREA("24\\05\\slow", "slow", true));
  ASSERT_TRUE(DBCREATEINDEX("24\\05\\slow", "rd"));
  // The kinds FZ and ZAM are added once, though the step runs twice.
  EXPECT_TRUE(orders_and_advance_invoices());
  EXPECT_TRUE(orders_and_advance_invoices());
  DBSELECTAREA(9);
  std::vector<std::string> kinds;
  // Joins RD with the first 10 characters of OPIS.
  for (DBGOTOP(); !EOF_(); DBSKIP()) kinds.push_back(FIELDGET("RD").text() + FIELDGET("OPIS").text().substr(0, 10));
  EXPECT_EQ(kinds, (std::vector<std::string>{"FZ FAKTURA ZA", "ZAMZAMOWIENIE"}));
}

TEST_F(AdvanceInvoicesTest, TheMonthlyArchiveKeepsTheCurrentOrdersOnceAfterTheTenth) {
  // This marker switches on the monthly order archive.
  touch("LUDRENA.TXT");
  create("fv_zam\\dow", order_lines_structure(plain));
  add("fv_zam\\dow", {{{"DATA", Value(Date::from_ymd(2024, 5, 2))}, {"NRD", Value("1")}},
                      {{"DATA", Value(Date::from_ymd(2024, 4, 30))}, {"NRD", Value("2")}},
                      {{"NRD", Value("3")}}});
  on_day(Date::from_ymd(2024, 5, 10));
  // On the 10th nothing is archived yet.
  EXPECT_TRUE(orders_and_advance_invoices());
  EXPECT_FALSE(exists("fv_zam\\xx2405.DBF"));
  on_day(Date::from_ymd(2024, 5, 11));
  EXPECT_TRUE(orders_and_advance_invoices());
  // From the 11th, xx2405 receives all 3 lines and dow keeps only the one dated in the current
  // month; xx2405xx is made empty.
  EXPECT_EQ(column("fv_zam\\xx2405", "NRD").size(), 3u);
  EXPECT_EQ(column("fv_zam\\dow", "NRD"), std::vector<std::string>{"1"});
  EXPECT_EQ(column("fv_zam\\xx2405xx", "NRD").size(), 0u);
  // The month's archive exists: nothing is cut again.
  add("fv_zam\\dow", {{{"DATA", Value(Date::from_ymd(2024, 4, 1))}, {"NRD", Value("4")}}});
  // The month's archive exists, so the April line added now stays in dow.
  EXPECT_TRUE(orders_and_advance_invoices());
  EXPECT_EQ(column("fv_zam\\dow", "NRD"), (std::vector<std::string>{"1", "4"}));
}

// --- operator log

TEST_F(AuxTablesTest, TheOperatorLogMovesToLastMonthsArchiveOnce) {
  write_bytes("OPERATOR.TXT", "JAN 08:00\r\n");
  // An empty J_DAT_OPE means the log has not been moved yet.
  publics().set("J_DAT_OPE", Value(Date()));
  rotate_operator_log();
  // The log goes to the archive of the month before the fixture's day, and OPERATOR.TXT is
  // emptied. The new J_DAT_OPE is saved in parametr.mem.
  EXPECT_EQ(bytes("OPERATOR\\2024_04.TXT"), "JAN 08:00\r\n");
  EXPECT_EQ(bytes("OPERATOR.TXT"), "");
  EXPECT_TRUE(exists("parametr.mem"));
  EXPECT_FALSE(publics().get("J_DAT_OPE").date().empty());
  write_bytes("OPERATOR.TXT", "EWA\r\n");
  // With J_DAT_OPE now set, the second call moves nothing.
  rotate_operator_log();
  EXPECT_EQ(bytes("OPERATOR\\2024_04.TXT"), "JAN 08:00\r\n");
  EXPECT_EQ(bytes("OPERATOR.TXT"), "EWA\r\n");
}

TEST_F(AuxTablesTest, JanuaryGoesBackToDecemberAndOtherMonthsAreLeftAlone) {
  write_bytes("OPERATOR.TXT", "X\r\n");
  // With HH naming a month other than the fixture's day's month, the log stays.
  publics().set("HH", Value("24\\04"));
  rotate_operator_log();
  EXPECT_EQ(bytes("OPERATOR.TXT"), "X\r\n");
  on_day(Date::from_ymd(2024, 1, 5));
  publics().set("HH", Value("24\\01"));
  // In January the archive is December of the year before.
  rotate_operator_log();
  EXPECT_EQ(bytes("OPERATOR\\2023_12.TXT"), "X\r\n");
}

}  // namespace
}  // namespace intra
