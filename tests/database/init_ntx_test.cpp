// The index rebuild run INIT_NTX over a small month database: the whole
// run, its idempotence and its stop on a missing core table, and the
// repairs of the core tables step by step.
#include "database/init_ntx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/init_ntx_run.h"
#include "database/init_ntx_steps.h"
#include "rebuild_run_fixture.h"

namespace intra {
namespace {

// The fixture supplies demo_month, path, table, stored, bytes, saw, final_opening and its
// final_openings count, along with the other helpers used below.
struct InitNtxTest : ::testing::Test, testing::RebuildRunFixture {
  // Builds a step's run from the fixture's month and the current WWW public. A test that sets WWW
  // before calling this gets that start argument in the run.
  RebuildRun run_here() const {
    RebuildRun run;
    run.hh = month;
    run.www = publics().text("WWW");
    return run;
  }
  // The stored bytes of the month's tables and index files.
  std::vector<std::string> month_files() {
    // Each entry pairs a file name with its bytes. When two snapshots differ, the failure output
    // names the file that changed.
    std::vector<std::string> out;
    for (const char* name : {"as.dbf", "as.ntx", "as2.ntx", "zo.dbf", "zo.ntx", "zo_nip.ntx", "dow.dbf", "dow1.ntx",
                             "dow2.ntx", "dow3.ntx", "dowod.dbf", "dowod1.ntx", "dowod2.ntx", "slow.dbf", "slow.ntx",
                             "fa_N.dbf", "fa_N.ntx", "fa_N_.ntx", "fa_nx.dbf", "fa_nx.ntx", "pk.dbf", "pk.ntx"})
      out.push_back(name + std::string(": ") + bytes(path(name)));
    return out;
  }
};

// A whole run over the demo month calls final_opening exactly once. It leaves an index for every
// listed table, and creates the working files under rob.
TEST_F(InitNtxTest, AWholeRunRebuildsEveryIndexAndHandsOverToTheOpening) {
  demo_month();
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_EQ(final_openings, 1);
  for (const char* ntx : {"as", "as2", "zo", "zo_nip", "zd", "zp", "zf", "dow1", "dow2", "dow3", "dowod1", "dowod2",
                          "slow", "fa_N", "fa_N_", "fa_nx", "pk"})
    EXPECT_TRUE(FILE_X(path(ntx) + ".ntx")) << ntx;
  // zn.ntx is looked for without path(), so it is expected outside the month directory.
  EXPECT_TRUE(FILE_X("zn.ntx"));
  EXPECT_TRUE(FILE_X("rob\\d01.dbf"));
  EXPECT_TRUE(FILE_X("rob\\fa_n01.dbf"));
  EXPECT_EQ(publics().text("PLIK"), "rob\\wydruk01.prn");
  EXPECT_TRUE(saw("Indeksowanie - prosze czekac"));
  // Any error collected by the fixture's handler becomes a failure, so a run that returns true but
  // reported errors still fails.
  for (const RunError& e : handler.errors) ADD_FAILURE() << e.description << " " << e.operation;
}

TEST_F(InitNtxTest, InitNtxEndsWithEveryTableOpenForWork) {
  demo_month();
  // Unlike run_index_rebuild with the fixture's opening, INIT_NTX ends with the month's tables
  // open in areas 2 to 10 under these aliases.
  ASSERT_TRUE(INIT_NTX());
  for (const auto& [number, alias] : std::vector<std::pair<int, std::string>>{
           {2, "AS"}, {3, "ZO"}, {4, "DD"}, {5, "DOW"}, {6, "DOWOD"}, {7, "FA_N"}, {8, "FA_NX"}, {9, "SLOW"}, {10, "PK"}})
    EXPECT_EQ(area(number).alias(), alias) << number;
  // Area 5 must also carry dow's second order, checked by its full key expression.
  EXPECT_EQ(area(5).index_key(2), "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp");
  // Another station can open dow shared only if INIT_NTX left it open shared, not exclusive.
  auto other = other_station(path("dow"), true);  // opened shared for work
  EXPECT_TRUE(other);
  for (const RunError& e : handler.errors) ADD_FAILURE() << e.description << " " << e.operation;
}

// A table copied short loses its last record half-way: the rebuild says
// so (message window, bledy.txt), keeps the cut bytes in dow.c01 beside
// the table and cuts them off, so the next run has nothing to say.
TEST_F(InitNtxTest, ALastRecordCutShortIsSaidAndItsBytesAreKeptBesideTheTable) {
  demo_month();
  // Three records are written so that cutting into the last one leaves two whole records before
  // it.
  table("dow", dow_structure,
        {{{"RD", Value("FV")}, {"NRD", Value("1")}, {"DATA", Value(date(2024, 5, 2))}},
         {{"RD", Value("FV")}, {"NRD", Value("2")}, {"DATA", Value(date(2024, 5, 3))}},
         {{"RD", Value("FV")}, {"NRD", Value("3")}, {"DATA", Value(date(2024, 5, 4))}}});
  const std::string whole = bytes(path("dow.dbf"));
  // The cut below drops this final byte and then 40 more, so the arithmetic holds only if the file
  // ends with it.
  ASSERT_EQ(whole.back(), '\x1A');
  const std::string cut = whole.substr(0, whole.size() - 1 - 40);  // no end marker, 40 bytes short
  write_bytes(path("dow.dbf"), cut);
  // The record length is read little-endian from header bytes 10 and 11. With a length of 100, for
  // example, the cut leaves 60 bytes of the third record, and those 60 bytes are what dow.c01 must
  // hold.
  const std::size_t record_length = static_cast<unsigned char>(whole[10]) | static_cast<unsigned char>(whole[11]) << 8;
  const std::string partial = cut.substr(cut.size() - (record_length - 40));

  // The first run moves the partial bytes into dow.c01 and logs their count in bledy.txt. It also
  // shows the message and truncates the table so only NRD 1 and 2 remain.
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_EQ(bytes(path("dow.c01")), partial);
  const std::string log = bytes("bledy.txt");
  EXPECT_NE(log.find("Plik 24\\05\\dow.dbf: niepelny ostatni rekord (" + std::to_string(partial.size()) +
                     " bajtow) zapisany w 24\\05\\dow.c01"),
            std::string::npos)
      << log;
  EXPECT_TRUE(saw("niepelny ostatni rekord"));
  EXPECT_EQ(stored(path("dow"), {"NRD"}), (std::vector<std::string>{"1", "2"}));

  // The second run finds a whole table. It makes no dow.c02 and adds nothing to bledy.txt.
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_FALSE(FILE_X(path("dow.c02")));
  EXPECT_EQ(bytes("bledy.txt"), log);
  for (const RunError& e : handler.errors) ADD_FAILURE() << e.description << " " << e.operation;
}

// A table whose header does not fit its descriptors is refused at the
// open with "Corruption detected", which offers no way on: the run stops
// there (Quit, as the screen's dialog allows nothing else) and no rebuild
// or upgrade writes over the table, even with the start argument 3.
TEST_F(InitNtxTest, ATableWithADamagedHeaderStopsTheRunWithNothingWrittenOverIt) {
  // This handler answers as the screen's dialog would: Default where the error allows it,
  // otherwise Quit. The Quit is expected to surface as the QuitProgram caught below.
  struct AsTheScreenAllows final : RunErrorHandler {
    std::vector<RunError> errors;
    ErrorAnswer handle(const RunError& e) override {
      errors.push_back(e);
      return e.can_default ? ErrorAnswer::Default : ErrorAnswer::Quit;
    }
  } screen_like;
  demo_month();
  // WWW 3 is set so that the start argument that rewrites tables is also shown to leave the
  // damaged file alone.
  publics().set("WWW", "3");
  std::string damaged = bytes(path("zo.dbf"));
  // Bytes 8 and 9 hold the header length little-endian. Taking 64 off it makes the header too
  // short for the field descriptors that follow.
  const unsigned length = (static_cast<unsigned char>(damaged[8]) | static_cast<unsigned char>(damaged[9]) << 8) - 64;
  damaged[8] = static_cast<char>(length & 0xFF);
  damaged[9] = static_cast<char>(length >> 8);
  write_bytes(path("zo.dbf"), damaged);
  set_run_error_handler(&screen_like);
  bool ended = false;
  try {
    run_index_rebuild(final_opening);
  } catch (const QuitProgram&) {
    ended = true;
  }
  // The fixture's handler is restored before any check, so a failing expectation cannot leave
  // screen_like installed for later tests.
  set_run_error_handler(&handler);
  EXPECT_TRUE(ended);
  EXPECT_EQ(final_openings, 0);
  ASSERT_EQ(screen_like.errors.size(), 1u);
  // Exactly one error is raised, at the open of zo.dbf. The expectations that follow require
  // zo.dbf byte-identical to the damaged copy, with no xxx.dbf work file beside it.
  EXPECT_EQ(screen_like.errors[0].specific_code, 1012);
  EXPECT_NE(screen_like.errors[0].description.find("does not fit its"), std::string::npos)
      << screen_like.errors[0].description;
  EXPECT_EQ(screen_like.errors[0].operation, path("zo.dbf"));
  EXPECT_EQ(bytes(path("zo.dbf")), damaged);
  EXPECT_FALSE(FILE_X("xxx.dbf"));
}

// Memo fields whose block lies past the end of a memo file cut short read
// as empty text: the look at the table says how many, naming the first.
TEST_F(InitNtxTest, MemoPointersPastTheEndOfTheMemoFileAreSaid) {
  // Record 2's 700-character memo spans more than one block. Once the memo file is cut to blocks 0
  // and 1, record 1's text still reads, but records 2 and 3 point past the end. That gives the
  // count of 2, with record 2 named as the first.
  write_rows(path("notes"), {{"NR", 'N', 3, 0}, {"TEKST", 'M', 10, 0}},
             {{{"NR", Value(1)}, {"TEKST", Value("pierwszy")}},
              {{"NR", Value(2)}, {"TEKST", Value(std::string(700, 'x'))}},
              {{"NR", Value(3)}, {"TEKST", Value("trzeci")}}});
  const std::string memo = bytes(path("notes.dbt"));
  write_bytes(path("notes.dbt"), memo.substr(0, 1024));  // blocks 0 and 1 stay
  // The look at the table happens during this open. Afterwards the record pointer must be back on
  // record 1.
  ASSERT_TRUE(open_exclusive(30, path("notes"), "notes"));
  EXPECT_EQ(FIELDGET("NR"), Value(1));  // positioned on the first record again
  const std::string log = bytes("bledy.txt");
  EXPECT_NE(log.find("Plik 24\\05\\notes.dbt za krotki: 2 pol memo bez tekstu (record 2 TEKST block 2)"),
            std::string::npos)
      << log;
  DBCLOSEAREA();
}

TEST_F(InitNtxTest, ASecondRunFindsNothingToRepairAndBuildsTheSameFiles) {
  demo_month();
  // The first run repairs these rows. It drops the leading spaces of INDEKS and ODB and sets
  // REZERWA from 4 to 0, as the stored values below show.
  table("as", as_structure,
        {{{"MAG", Value("1")}, {"INDEKS", Value("  A1")}, {"REZERWA", Value(4)}},
         {{"MAG", Value("2")}, {"INDEKS", Value("B")}}});
  table("zo", zo_structure, {{{"ODB", Value("  K1")}}});
  table("dow", dow_structure, {{{"RD", Value("FV")}, {"DATA", Value(date(2024, 5, 2))}, {"ODB", Value(" K1")}}});
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_EQ(stored(path("as"), {"MAG", "INDEKS", "REZERWA"}), (std::vector<std::string>{"1|A1|0", "2|B|0"}));
  EXPECT_EQ(stored(path("zo"), {"ODB"}), (std::vector<std::string>{"K1"}));
  // This snapshot is taken after the first repair. A second run over the repaired tables must then
  // write byte-identical tables and index files.
  const std::vector<std::string> after_first = month_files();
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_EQ(month_files(), after_first);
  for (const RunError& e : handler.errors) ADD_FAILURE() << e.description << " " << e.operation;
}

TEST_F(InitNtxTest, AMissingCoreTableStopsTheRunWithItsMessage) {
  demo_month();
  // Without dowod the run returns false before the final opening. Indexes built earlier in the
  // same run, such as dow1.ntx, are not removed.
  files.remove(path("dowod.dbf"));
  EXPECT_FALSE(run_index_rebuild(final_opening));
  EXPECT_TRUE(saw("Plik 24\\05\\dowod niedostepny"));
  EXPECT_EQ(final_openings, 0);
  EXPECT_TRUE(FILE_X(path("dow1.ntx")));  // what was rebuilt stays rebuilt
}

// A run that stops half-way (here the document headers busy for the 20
// tries) has erased none of the month's index files: the ones it did not
// reach are the old ones, whole, and an index it built replaced its old
// file in one step. A run that ends erases the index files it did not build.
TEST_F(InitNtxTest, ARunThatStopsHalfWayLeavesTheMonthsIndexFiles) {
  demo_month();
  // A first whole run gives a complete set of index files to compare against. The month is then
  // used again before the run that is made to stop.
  ASSERT_TRUE(run_index_rebuild(final_opening));
  DBCLOSEALL();
  use_month(month);
  const std::string dowod1 = bytes(path("dowod1.ntx"));
  const std::string fa_n = bytes(path("fa_N.ntx"));
  // This file stands for an index of no catalogue table. The stopped run must leave it, and only
  // the whole run at the end drops it.
  write_bytes(path("stare.ntx"), "an index of a table no longer kept");
  {
    // Holding dowod open from another station makes the run fail there. The block closes it again
    // before the checks.
    auto busy = other_station(path("dowod"), true);
    EXPECT_FALSE(run_index_rebuild(final_opening));
  }
  EXPECT_TRUE(saw("Plik 24\\05\\dowod niedostepny"));
  for (const char* ntx : {"as", "zo", "dow1", "dowod1", "dowod2", "slow", "fa_N", "fa_nx", "pk", "stare"})
    EXPECT_TRUE(FILE_X(path(ntx) + ".ntx")) << ntx;
  EXPECT_EQ(bytes(path("dowod1.ntx")), dowod1);
  EXPECT_EQ(bytes(path("fa_N.ntx")), fa_n);
  // No file under the build name ending in '$' may be left in the month directory.
  EXPECT_TRUE(disk.list(path("*.nt$")).empty());
  // The next run builds them all and drops the one it does not build.
  DBCLOSEALL();
  use_month(month);
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_FALSE(FILE_X(path("stare.ntx")));
  EXPECT_TRUE(FILE_X(path("dowod1.ntx")));
}

// What a rebuild to a new structure left when it was killed is put right
// before the month is looked for: a stock table being rebuilt whose live
// file is gone is taken back, not taken for a month without stock.
TEST_F(InitNtxTest, ALeftoverOfAKilledRebuildIsTakenBackFirst) {
  demo_month();
  // This rename recreates what a killed rebuild to a new structure leaves: the new file present
  // and the live as.dbf gone.
  ASSERT_TRUE(files.rename(path("as.dbf"), path("as_new.dbf")));
  ASSERT_TRUE(run_index_rebuild(final_opening));
  EXPECT_EQ(publics().text("HH"), "24\\05");
  // The run takes as_new.dbf back as as.dbf, so the month stays 24\05 with its record. It also
  // logs the interrupted rebuild in bledy.txt.
  EXPECT_EQ(stored(path("as"), {"INDEKS"}), std::vector<std::string>{"A1"});
  EXPECT_FALSE(FILE_X(path("as_new.dbf")));
  EXPECT_NE(bytes("bledy.txt").find("przerwana przebudowa 24\\05\\as.dbf"), std::string::npos);
}

TEST_F(InitNtxTest, TheMonthSearchTakesTheNewestMonthWithAStockTable) {
  demo_month();
  files.make_directory("24\\03");
  files.make_directory("23");
  files.make_directory("23\\11");
  write_rows("24\\03\\as", as_structure(StructureConditions()), {{{"MAG", Value("1")}}});
  write_rows("23\\11\\as", as_structure(StructureConditions()), {{{"MAG", Value("1")}}});
  files.remove(path("as.dbf"));
  // The search shows 26\12 and then 24\03 on screen. It returns 24\03 rather than the older 23\11
  // and writes the month to firma's BMR as 03.24.
  EXPECT_EQ(find_month_with_stock(month), "24\\03");
  EXPECT_EQ(area("firma").get("BMR").text(), "03.24");
  EXPECT_TRUE(saw("szukam danych"));
  EXPECT_TRUE(saw("szukam 26\\12\\as.dbf"));
  EXPECT_TRUE(saw("szukam 24\\03\\as.dbf"));
  // A month that already holds a stock table comes back as itself.
  EXPECT_EQ(find_month_with_stock("24\\03"), "24\\03");
  files.remove("24\\03\\as.dbf");
  files.remove("23\\11\\as.dbf");
  EXPECT_EQ(find_month_with_stock("24\\05"), "24\\05");  // nothing found: HH stays
}

TEST_F(InitNtxTest, AnUnfinishedMonthCloseIsReportedAndTheRunGoesOn) {
  files.make_directory("ZAMKNIJ");
  write_bytes("ZAMKNIJ\\R2024M04", "");
  // The marker R2024M04 in ZAMKNIJ gives year 2024 and month 04 in the message. The message keeps
  // the fixture's clock busy for at least 10 seconds before the function returns.
  report_unfinished_month_close();
  EXPECT_TRUE(saw("MASZ ZLE ZAMKNIETY MIESIAC"));
  EXPECT_TRUE(saw("Rok 2024  miesiac 04"));
  EXPECT_TRUE(saw("Zmien biezacy okres i jeszcze raz zamknij"));
  EXPECT_GE(seconds(), 10);
}

TEST_F(InitNtxTest, OperatorsNamesAreTrimmedAndTheRemarkSwitchIsCopiedOnce) {
  write_rows("prawa", {{"NAZWISKO", 'C', 20, 0}}, {{{"NAZWISKO", Value("  Kowalski")}}});
  // The leading spaces of NAZWISKO are trimmed. With prawa held by another station, the second
  // call leaves the table without any message.
  trim_operator_names();
  EXPECT_EQ(stored("prawa", {"NAZWISKO"}), (std::vector<std::string>{"Kowalski"}));
  auto busy = other_station("prawa", true);
  trim_operator_names();  // skipped without a word
  busy.reset();

  write_bytes("HALBERT.TXT", "halbert");
  // The first call copies HALBERT.TXT into uwagi.dow. Once uwagi.dow exists, a changed HALBERT.TXT
  // is not copied again.
  switch_on_remark_fields();
  EXPECT_EQ(bytes("uwagi.dow"), "halbert");
  write_bytes("HALBERT.TXT", "changed");
  switch_on_remark_fields();
  EXPECT_EQ(bytes("uwagi.dow"), "halbert");
}

// --- stock

std::vector<FieldSpec> stock_with_barcode() {
  // The condition answers true only for KOD13.TXT, so this structure has the KOD13 field whatever
  // marker files are on disk.
  return as_structure(StructureConditions([](std::string_view m) { return m == "KOD13.TXT"; }));
}

TEST_F(InitNtxTest, DuplicateStockRecordsMergeWithSummedQuantitiesAndTheWeightedPrice) {
  write_bytes("KOD13.TXT", "");
  const testing::RebuildRunFixture::Fields first{{"MAG", Value("1")},      {"INDEKS", Value("A1")},
                                                 {"NAZWA", Value("Kawa")}, {"B_BO_I", Value(2)},
                                                 {"CENA_01", Value(10)},   {"ILOSC", Value(5)},
                                                 {"N_P_I", Value(1)}};
  testing::RebuildRunFixture::Fields second = first;
  second["B_BO_I"] = Value(6);
  second["CENA_01"] = Value(20);
  second["ILOSC"] = Value(7);
  testing::RebuildRunFixture::Fields third = first;
  third["B_BO_I"] = Value(-8);  // with the first's 8 the weights sum to 0: the price stays
  third["CENA_01"] = Value(99);
  testing::RebuildRunFixture::Fields other{{"MAG", Value("1")}, {"INDEKS", Value("B2")}, {"ILOSC", Value(3)}};
  write_rows(path("as"), stock_with_barcode(), {first, other, second, third});
  RebuildRun run = run_here();
  ASSERT_TRUE(rebuild_stock(run));
  // The first two A1 records weigh prices 10 and 20 by B_BO_I 2 and 6, giving 140 / 8 = 17.5. The
  // third adds -8, making the weights sum to 0, so the price stays 17.5. ILOSC sums to 5 + 7 + 5 =
  // 17 and N_P_I to 3. The second and third records stay, marked with '*' and their own values,
  // and B2 is untouched.
  EXPECT_EQ(stored(path("as"), {"INDEKS", "B_BO_I", "CENA_01", "ILOSC", "N_P_I"}),
            (std::vector<std::string>{"A1|0|17.5|17|3", "B2|0|0|3|0", "*A1|6|20|7|1", "*A1|-8|99|5|1"}));
  // The merge is shown on screen with the record's MAG, INDEKS and NAZWA.
  EXPECT_TRUE(saw("1 A1       Kawa"));

  files.remove("KOD13.TXT");
  write_rows(path("as"), as_structure(StructureConditions()), {first, second});  // no KOD13
  for (const FieldSpec& f : structure_of(path("as"))) ASSERT_NE(f.name, "KOD13");
  ASSERT_TRUE(rebuild_stock(run));
  // Without the KOD13.TXT marker and without a KOD13 field, the duplicates are not merged and both
  // A1 records keep their own B_BO_I.
  EXPECT_EQ(stored(path("as"), {"INDEKS", "B_BO_I"}), (std::vector<std::string>{"A1|2", "A1|6"}));
}

TEST_F(InitNtxTest, APreparedStockTableReplacesTheOldOneBeforeAnythingElse) {
  write_rows(path("as"), as_structure(StructureConditions()), {{{"MAG", Value("1")}, {"INDEKS", Value("OLD")}}});
  write_rows(path("AS_"), as_structure(StructureConditions()), {{{"MAG", Value("1")}, {"INDEKS", Value(" NEW")}}});
  RebuildRun run = run_here();
  // The prepared AS_ table takes the place of as, with its INDEKS trimmed, and AS_.DBF is removed
  // afterwards.
  ASSERT_TRUE(rebuild_stock(run));
  EXPECT_EQ(stored(path("as"), {"INDEKS"}), (std::vector<std::string>{"NEW"}));
  EXPECT_FALSE(FILE_X(path("AS_.DBF")));
}

TEST_F(InitNtxTest, TheNotebookCopyOfTheStockIsTakenInOnce) {
  files.make_directory("NOTE");
  write_rows(path("as"), as_structure(StructureConditions()), {{{"MAG", Value("1")}, {"INDEKS", Value("OLD")}}});
  write_rows("NOTE\\as", as_structure(StructureConditions()), {{{"MAG", Value("1")}, {"INDEKS", Value("NOTE")}}});
  RebuildRun run = run_here();
  // The notebook copy replaces the month's stock and is then deleted from NOTE, so a later run
  // cannot take it in a second time.
  ASSERT_TRUE(rebuild_stock(run));
  EXPECT_EQ(stored(path("as"), {"INDEKS"}), (std::vector<std::string>{"NOTE"}));
  EXPECT_FALSE(FILE_X("NOTE\\as.dbf"));
}

TEST_F(InitNtxTest, TheStartArgumentThreeTotalsTheStockByItsKey) {
  publics().set("WWW", "3");
  write_rows(path("as"), as_structure(StructureConditions()),
             {{{"MAG", Value("1")}, {"INDEKS", Value("A1")}, {"ILOSC", Value(2)}, {"N_BO_I", Value(1)}},
              {{"MAG", Value("1")}, {"INDEKS", Value("A1")}, {"ILOSC", Value(3)}, {"N_BO_I", Value(4)}}});
  RebuildRun run = run_here();
  // With WWW 3, records with the same key are totalled into one: ILOSC 2 + 3 = 5 and N_BO_I 1 + 4
  // = 5. The table is left in mag+indeks order, and the work file ass.dbf is removed.
  ASSERT_TRUE(rebuild_stock(run));
  EXPECT_EQ(INDEXKEY(1), "mag+indeks");
  EXPECT_EQ(stored(path("as"), {"INDEKS", "ILOSC", "N_BO_I"}), (std::vector<std::string>{"A1|5|5"}));
  EXPECT_FALSE(FILE_X(path("ass.dbf")));
}

// --- contractors

TEST_F(InitNtxTest, WaiterTablesAreAddedOnlyWhenTheFirstTableIsMissing) {
  write_bytes("KELNER.TXT", "");
  table("zo", zo_structure, {{{"ODB", Value("STOL05")}, {"NODB", Value("Stolik piaty")}}});
  RebuildRun run = run_here();
  // zo holds no STOL01, so STOL01 to STOL99 are added except the existing STOL05. That gives 1 +
  // 98 = 99 records, with the old record first.
  ASSERT_TRUE(rebuild_customer_register(run));
  const std::vector<std::string> tables = stored(path("zo"), {"ODB", "NODB"});
  ASSERT_EQ(tables.size(), 99u);
  EXPECT_EQ(tables[0], "STOL05|Stolik piaty");
  EXPECT_EQ(tables[1], "STOL01|STOLIK 01");
  EXPECT_EQ(tables[98], "STOL99|STOLIK 99");
  // A second run finds STOL01 present and adds nothing more.
  ASSERT_TRUE(rebuild_customer_register(run));
  EXPECT_EQ(stored(path("zo"), {"ODB"}).size(), 99u);

  table("zo", zo_structure, {{{"ODB", Value("STOL01")}}});
  ASSERT_TRUE(rebuild_customer_register(run));
  EXPECT_EQ(stored(path("zo"), {"ODB"}).size(), 1u);
}

TEST_F(InitNtxTest, TheStartArgumentThreeTotalsEachRegisterByContractor) {
  publics().set("WWW", "3");
  table("zd", zd_structure,
        {{{"ODB", Value("K1")}, {"OBWN", Value(10)}}, {{"ODB", Value(" K1")}, {"OBWN", Value(5)}},
         {{"ODB", Value("K2")}, {"OBWN", Value(1)}}});
  RebuildRun run = run_here();
  // With WWW 3, ODB " K1" is trimmed and totalled with K1, giving 10 + 5 = 15, while K2 keeps 1.
  // Area 103 is left in odb order, and the work file zdd.dbf is removed.
  ASSERT_TRUE(rebuild_other_registers(run));
  EXPECT_EQ(area(103).index_key(1), "odb");
  EXPECT_EQ(stored(path("zd"), {"ODB", "OBWN"}), (std::vector<std::string>{"K1|15", "K2|1"}));
  EXPECT_FALSE(FILE_X(path("zdd.dbf")));
}

// --- documents

struct CenturyCase {
  // The month directory the step runs in, the date written to both document tables, and the date
  // expected after the rebuild.
  const char* hh;
  Date stored;
  Date expected;
};

TEST_F(InitNtxTest, DatesOfTheFirstCenturyAreRepairedOnlyInMonthsOfTheNewOne) {
  // In month 05\03 the year 1905 becomes 2005, matching the directory's year. In 15\03 the same
  // date is left as 1905.
  for (const CenturyCase& k : {CenturyCase{"05\\03", date(1905, 3, 12), date(2005, 3, 12)},
                               CenturyCase{"15\\03", date(1905, 3, 12), date(1905, 3, 12)}}) {
    SCOPED_TRACE(k.hh);
    use_month(k.hh);
    table("dow", dow_structure, {{{"RD", Value("FV")}, {"DATA", Value(k.stored)}}});
    table("dowod", dowod_structure, {{{"RD", Value("FV")}, {"DATA", Value(k.stored)}}});
    RebuildRun run = run_here();
    ASSERT_TRUE(rebuild_document_lines(run));
    ASSERT_TRUE(rebuild_document_headers(run));
    EXPECT_EQ(stored(path("dow"), {"DATA"}), (std::vector<std::string>{k.expected.dtoc()}));
    EXPECT_EQ(stored(path("dowod"), {"DATA"}), (std::vector<std::string>{k.expected.dtoc()}));
  }
}

struct MoveCase {
  const char* hh;
  const char* www;
  std::vector<Date> stored;
  std::vector<Date> expected;
};

TEST_F(InitNtxTest, KonwerMovesDocumentsIntoTheMonthOfTheirDirectory) {
  write_bytes("KONWER.TXT", "");
  // The first two cases move dates of the month before into the directory's month, keeping the day
  // where it exists: 29 Feb becomes 29 Mar, and 31 Mar becomes 30 Apr. WWW "0" leaves the dates as
  // they are. When the first record already lies in the month, even a later February date stays.
  const std::vector<MoveCase> cases = {
      {"24\\03", "", {date(2024, 2, 10), date(2024, 2, 29)}, {date(2024, 3, 10), date(2024, 3, 29)}},
      {"24\\04", "", {date(2024, 3, 31), date(2024, 4, 2)}, {date(2024, 4, 30), date(2024, 4, 2)}},
      {"24\\03", "0", {date(2024, 2, 10)}, {date(2024, 2, 10)}},
      {"24\\03", "", {date(2024, 3, 1), date(2024, 2, 10)}, {date(2024, 3, 1), date(2024, 2, 10)}},  // first in month
  };
  for (const MoveCase& k : cases) {
    // The trace names the month, the start argument and the first stored date, so a failure shows
    // which case it came from.
    SCOPED_TRACE(std::string(k.hh) + " [" + k.www + "] " + k.stored.front().dtoc());
    use_month(k.hh);
    publics().set("WWW", k.www);
    std::vector<Fields> rows;
    for (const Date& d : k.stored) rows.push_back({{"RD", Value("FV")}, {"DATA", Value(d)}});
    table("dow", dow_structure, rows);
    RebuildRun run = run_here();
    ASSERT_TRUE(rebuild_document_lines(run));
    std::vector<std::string> expected;
    for (const Date& d : k.expected) expected.push_back(d.dtoc());
    EXPECT_EQ(stored(path("dow"), {"DATA"}), expected);
  }
}

TEST_F(InitNtxTest, PreparedWzDocumentsAreAppendedOnceUnlessOnlySettlementsAreKept) {
  table("dow", dow_structure, {{{"RD", Value("FV")}, {"DATA", Value(date(2024, 5, 2))}}});
  table("dow_wz", dow_structure, {{{"RD", Value("WZ")}, {"DATA", Value(date(2024, 5, 3))}}});
  RebuildRun run = run_here();
  // The prepared WZ lines of dow_wz are appended after dow's own record, and dow_wz.DBF is then
  // removed.
  ASSERT_TRUE(rebuild_document_lines(run));
  EXPECT_EQ(stored(path("dow"), {"RD"}), (std::vector<std::string>{"FV", "WZ"}));
  EXPECT_FALSE(FILE_X(path("dow_wz.DBF")));

  write_bytes("tylko.fan", "");
  table("dow_wz", dow_structure, {{{"RD", Value("WZ")}, {"DATA", Value(date(2024, 5, 3))}}});
  // With tylko.fan present, dow keeps its two records and dow_wz.DBF is left where it is.
  ASSERT_TRUE(rebuild_document_lines(run));
  EXPECT_EQ(stored(path("dow"), {"RD"}).size(), 2u);
  EXPECT_TRUE(FILE_X(path("dow_wz.DBF")));
}

// --- settlements and the registers of the month

TEST_F(InitNtxTest, TheDocumentKindsTakeTheHigherNumbersOfTheOldKinds) {
  table("slow", slow_structure,
        {{{"RD", Value(" FV")}, {"NRD", Value(3)}}, {{"RD", Value("PZ")}, {"NRD", Value(9)}}, {{"RD", Value("  ")}}});
  table("slow_old", slow_structure, {{{"RD", Value("FV")}, {"NRD", Value(7)}}, {{"RD", Value("PZ")}, {"NRD", Value(2)}}});
  RebuildRun run = run_here();
  // For each kind, NRD takes the higher of the two tables after RD is trimmed: FV gets 7 from
  // slow_old, and PZ keeps its own 9. slow_old and its index are removed afterwards.
  ASSERT_TRUE(rebuild_document_kinds(run));
  EXPECT_EQ(stored(path("slow"), {"RD", "NRD"}), (std::vector<std::string>{"FV|7", "PZ|9", "*0"}));
  EXPECT_FALSE(FILE_X(path("slow_old.dbf")));
  EXPECT_FALSE(FILE_X(path("slow_old.ntx")));
  EXPECT_TRUE(saw("Sprawdzam nrd w slow"));
}

TEST_F(InitNtxTest, SettlementsOfTheYear190xGetTheCenturyTwentyInMonthsOf200x) {
  use_month("00\\03");
  table("fa_N", fa_n_structure,
        {{{"RD", Value("FV")}, {"DATA", Value(date(1999, 12, 30))}}, {{"RD", Value("FV")}, {"DATA", Value(date(1900, 3, 2))}}});
  RebuildRun run = run_here();
  // In month 00\03 the settlement dated 1900 becomes 2000 and the 1999 date stays. The run records
  // the repair in century_repair and shows a message naming the file.
  rebuild_settlements(run);
  EXPECT_TRUE(run.century_repair);
  EXPECT_EQ(stored(path("fa_N"), {"DATA"}), (std::vector<std::string>{"30.12.1999", "02.03.2000"}));
  EXPECT_TRUE(saw("Konwertuje daty w pliku 00\\03\\fa_N"));
}

TEST_F(InitNtxTest, AnEmptyChartOfAccountsGetsOneBlankRecordAndAMissingJournalIsCreated) {
  table("pk", pk_structure, {});
  RebuildRun run = run_here();
  ASSERT_TRUE(rebuild_chart_of_accounts(run));
  // A second call still leaves exactly one blank record in the empty chart of accounts.
  ASSERT_TRUE(rebuild_chart_of_accounts(run));
  EXPECT_EQ(stored(path("pk"), {"NRKON"}), (std::vector<std::string>{""}));
  // The missing fa_nx is created, and its first order has the key checked below.
  ASSERT_TRUE(rebuild_settlement_journal(run));
  EXPECT_TRUE(FILE_X(path("fa_nx.dbf")));
  EXPECT_EQ(INDEXKEY(1), "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)");
}

}  // namespace
}  // namespace intra
