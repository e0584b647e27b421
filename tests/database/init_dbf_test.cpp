// INIT_DBF on a small database of one month: every catalogue table open in
// its area with its indexes, the hand-over to the index rebuild, the
// company lock and the contractor upgrades, and the failures of the
// opening with their messages.
#include "database/init_dbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/index_catalogue.h"
#include "database/index_rebuild_handover.h"
#include "database/table_catalogue.h"
#include "runtime/ascii_case.h"
#include "runtime/run_error.h"
#include "month_database_fixture.h"

namespace intra {
namespace {

struct InitDbfTest : ::testing::Test, testing::MonthDatabaseFixture {
  ~InitDbfTest() override { set_index_rebuild({}); }
};

TEST_F(InitDbfTest, OpensEveryCatalogueTableInItsAreaWithItsIndexesTheFirstControlling) {
  ASSERT_TRUE(INIT_DBF());
  EXPECT_EQ(publics().text("HH"), "24\\05");
  EXPECT_EQ(publics().text("PLIK"), "rob\\wydruk01.prn");
  for (const CatalogueTable& table : table_catalogue()) {
    const std::string alias = table.alias;
    if (alias == "p23" || alias == "partia20") {
      EXPECT_FALSE(area(table.area).used()) << table.alias;  // neither file is there
      continue;
    }
    WorkArea& a = area(table.area);
    ASSERT_TRUE(a.used()) << table.alias;
    EXPECT_EQ(a.alias(), upper_ascii(table.alias));
    EXPECT_TRUE(a.table().shared()) << table.alias;
    if (alias == "firma") continue;
    const auto wanted = catalogue_indexes(table.alias, "24\\05", StructureConditions());
    ASSERT_FALSE(wanted.empty()) << table.alias;
    EXPECT_EQ(a.order(), 1) << table.alias;
    EXPECT_EQ(a.index_key(), wanted.front().key) << table.alias;
  }
  EXPECT_EQ(area(4).alias(), "DD");
  EXPECT_TRUE(handler.errors.empty()) << handler.errors.front().summary();
}

TEST_F(InitDbfTest, AnEmptyChartOfAccountsGetsExactlyOneBlankRecord) {
  ASSERT_TRUE(INIT_DBF());
  EXPECT_EQ(area(10).lastrec(), 1u);
  EXPECT_FALSE(area(10).table().record_locked(1));
  ASSERT_TRUE(INIT_DBF());
  EXPECT_EQ(area(10).lastrec(), 1u);
}

TEST_F(InitDbfTest, AMissingStockIndexHandsOverToTheRebuildWithoutAStartArgument) {
  ASSERT_TRUE(files.remove("24\\05\\as.ntx"));
  for (bool result : {true, false}) {
    int rebuilds = 0;
    set_index_rebuild([&] {
      ++rebuilds;
      return result;
    });
    EXPECT_EQ(INIT_DBF(), result);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(area(2).used());
  }
}

// Every index file of the catalogue is checked before the table is used
// in its order: a missing one, one cut short, or another table's index
// copied over it. A station alone hands over to the rebuild; one that is
// not names the file and the 888 start and ends the start, never going on
// in another order.
TEST_F(InitDbfTest, AnUnusableIndexFileHandsOverWhenAloneAndOtherwiseEndsTheStartNamingIt) {
  ASSERT_TRUE(INIT_DBF());
  DBCLOSEALL();
  const std::string sound_dow1 = bytes("24\\05\\dow1.ntx");
  const std::string sound_dowod2 = bytes("24\\05\\dowod2.ntx");
  const std::string stock = bytes("24\\05\\as.ntx");
  struct Case {
    const char* what;
    std::string file;     // damaged or removed
    std::string content;  // empty: removed
  } cases[] = {
      {"dow1 missing", "24\\05\\dow1.ntx", ""},
      {"as.ntx copied over dow1", "24\\05\\dow1.ntx", stock},
      {"dowod2 cut short", "24\\05\\dowod2.ntx", sound_dowod2.substr(0, sound_dowod2.size() - 10)},
      {"zo missing", "24\\05\\zo.ntx", ""},
      {"as.ntx cut to its header", "24\\05\\as.ntx", stock.substr(0, 1024)},
  };
  for (const Case& c : cases) {
    const std::string sound = bytes(c.file);
    for (bool alone : {true, false}) {
      const std::string run = std::string(c.what) + (alone ? ", alone" : ", not alone");
      if (c.content.empty()) {
        ASSERT_TRUE(files.remove(c.file));
      } else {
        write_bytes(c.file, c.content);
      }
      files.remove("bledy.txt");
      publics().set("PIERWSZE_WEJSCIE", alone);
      int rebuilds = 0;
      set_index_rebuild([&] {
        ++rebuilds;
        return true;
      });
      if (!alone) terminal.type_after(std::chrono::seconds(1), {'\r'});
      handler.errors.clear();
      const bool result = INIT_DBF();
      EXPECT_EQ(result, alone) << run;
      EXPECT_EQ(rebuilds, alone ? 1 : 0) << run;
      EXPECT_TRUE(handler.errors.empty()) << run << ": " << handler.errors.front().summary();
      if (!alone) {
        EXPECT_TRUE(saw(c.file)) << run << ": the file was not named";
        EXPECT_TRUE(saw("888")) << run;
        for (int a : {2, 3, 5, 6}) EXPECT_FALSE(area(a).used()) << run << ": area " << a << " left open";
      }
      EXPECT_NE(bytes("bledy.txt").find(c.file), std::string::npos) << run;
      write_bytes(c.file, sound);
      DBCLOSEALL();
    }
  }
  // Sound again: the start opens every table with nothing to say.
  publics().set("PIERWSZE_WEJSCIE", false);
  EXPECT_TRUE(INIT_DBF());
  EXPECT_EQ(bytes("24\\05\\dow1.ntx"), sound_dow1);
}

TEST_F(InitDbfTest, WithoutARebuildInstalledAMissingStockIndexEndsTheStartWithTheMessage) {
  ASSERT_TRUE(files.remove("24\\05\\as.ntx"));
  EXPECT_FALSE(INIT_DBF());
  EXPECT_TRUE(saw(kIndexRebuildNeeded));
  EXPECT_FALSE(area(2).used());
}

TEST_F(InitDbfTest, TheOpeningAtTheEndOfTheRebuildDoesNotHandOverAgain) {
  ASSERT_TRUE(files.remove("24\\05\\as.ntx"));
  int rebuilds = 0;
  set_index_rebuild([&] {
    ++rebuilds;
    return INIT_DBF();  // the index was not built after all
  });
  EXPECT_FALSE(INIT_DBF());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(saw(kIndexRebuildNeeded));
}

TEST_F(InitDbfTest, TheBarcodeRuleHandsOverOnlyWhenAloneWithTheStockTableAndTheRebuildWouldWidenIt) {
  const struct {
    bool kod13;            // the table has a 13-wide KOD13 (made with KOD13.TXT)
    bool marker_kod13;     // KOD13.TXT still there
    bool in_use;           // another station has as open
    bool handed_over;
  } cases[] = {
      {true, true, false, true},
      {true, false, false, true},    // the rebuild keeps KOD13 because the table has it
      {true, true, true, false},     // goes on with the old width
      {false, true, false, true},
      {false, false, false, false},  // no rebuild could give it a KOD13: no endless hand-over
  };
  for (const auto& c : cases) {
    write_bytes("KOD13.TXT", "");
    if (!c.kod13) files.remove("KOD13.TXT");
    make_month_table(month_table(catalogue::kStock));
    write_bytes("KOD20.TXT", "");
    if (c.marker_kod13) write_bytes("KOD13.TXT", "");
    if (!c.marker_kod13) files.remove("KOD13.TXT");
    int rebuilds = 0;
    set_index_rebuild([&] {
      ++rebuilds;
      return true;
    });
    std::unique_ptr<Table> other = c.in_use ? other_station("24\\05\\as", true) : nullptr;
    EXPECT_TRUE(INIT_DBF());
    EXPECT_EQ(rebuilds, c.handed_over ? 1 : 0) << c.kod13 << c.marker_kod13 << c.in_use;
    if (!c.handed_over) {
      ASSERT_TRUE(area(2).used());
      EXPECT_EQ(area(2).field_pos("KOD13") > 0, c.kod13);
      EXPECT_EQ(area(2).index_key(), "mag+indeks");
    }
    other.reset();
    DBCLOSEALL();
    files.remove("KOD20.TXT");
  }
}

TEST_F(InitDbfTest, AZoWithoutKomuIsUpgradedUnderTheCompanyLockKeepingItsRecords) {
  make_month_table(month_table(catalogue::kCustomers), {"KOMU"});
  ASSERT_TRUE(INIT_DBF());
  EXPECT_TRUE(has_field(catalogue::kCustomers, "KOMU"));
  EXPECT_EQ(area(3).lastrec(), 1u);
  EXPECT_EQ(area(3).index_key(), "odb");
  EXPECT_TRUE(area(1).table().shared());  // the lock given back
  EXPECT_FALSE(files.exists("xxx.dbf"));
  // Every register is rebuilt under the lock, each keeping its record.
  for (const char* name : {"24\\05\\zo", "24\\05\\zd", "24\\05\\zp", "24\\05\\zf", "zn"})
    EXPECT_EQ(records(name, {"ODB"}), std::vector<std::string>{"1"}) << name;
}

TEST_F(InitDbfTest, TheCompanyLockIsNeverTakenWithCdNorBesideAnotherStation) {
  const struct {
    const char* www;
    bool other_station;
  } cases[] = {{"CD", false}, {"cd", false}, {"", true}};
  for (const auto& c : cases) {
    make_month_table(month_table(catalogue::kCustomers), {"KOMU"});
    publics().set("WWW", c.www);
    std::unique_ptr<Table> other = c.other_station ? other_station("firma", true) : nullptr;
    int firma_opens = 0;
    files.before_open = [&](std::string_view name, OpenMode) {
      if (upper_ascii(name) == "FIRMA.DBF") ++firma_opens;
    };
    EXPECT_TRUE(INIT_DBF()) << c.www;
    files.before_open = nullptr;
    EXPECT_FALSE(has_field(catalogue::kCustomers, "KOMU")) << c.www;  // not fixed until the other one ends
    EXPECT_TRUE(area(3).used());
    // The shared open; beside another station also the tried lock and the shared open again.
    EXPECT_EQ(firma_opens, c.other_station ? 3 : 1) << c.www;
    other.reset();
    DBCLOSEALL();
  }
}

TEST_F(InitDbfTest, Nodb2IsAddedToZoWithoutTheCompanyLockAndABusyZoEndsTheProgram) {
  write_bytes("NODB2.TXT", "");
  make_month_table(month_table(catalogue::kCustomers), {"NODB2"});
  publics().set("WWW", "CD");
  {
    auto other = other_station("24\\05\\zo", true);
    EXPECT_THROW(INIT_DBF(), QuitProgram);
    EXPECT_TRUE(saw("Plik 24\\05\\zo niedostepny"));
  }
  // The table is whole, not replaced, and nothing is left beside it.
  EXPECT_EQ(records("24\\05\\zo", {"ODB"}), std::vector<std::string>{"1"});
  EXPECT_FALSE(has_field(catalogue::kCustomers, "NODB2"));
  EXPECT_FALSE(files.exists("xxx.dbf"));
  EXPECT_FALSE(files.exists("24\\05\\zo_new.dbf"));
  ASSERT_TRUE(INIT_DBF());
  EXPECT_TRUE(has_field(catalogue::kCustomers, "NODB2"));
  EXPECT_EQ(records("24\\05\\zo", {"ODB"}), std::vector<std::string>{"1"});
  EXPECT_EQ(records("24\\05\\zd", {"ODB"}), std::vector<std::string>{"1"});
}

TEST_F(InitDbfTest, StartArgument3RebuildsTheRegistersAndMergesTheirSecondCopiesOnce) {
  write_table("24\\05\\zd_2", {{"ODB", 'C', 8, 0}}, {{{"ZD2"}}});
  publics().set("WWW", "3");
  ASSERT_TRUE(INIT_DBF());
  EXPECT_EQ(records("24\\05\\zd", {"ODB"}), (std::vector<std::string>{"1", "ZD2"}));
  EXPECT_TRUE(files.exists("24\\05\\zd_2.DB_"));
  ASSERT_TRUE(INIT_DBF());
  EXPECT_EQ(records("24\\05\\zd", {"ODB"}), (std::vector<std::string>{"1", "ZD2"}));
}

TEST_F(InitDbfTest, ATableThatCannotBeOpenedEndsTheOpeningWithItsPath) {
  for (const char* name : {"24\\05\\as", "24\\05\\zo", "24\\05\\zd", "zn", "24\\05\\dow", "24\\05\\dowod",
                           "24\\05\\fa_N", "24\\05\\fa_nx", "24\\05\\slow", "24\\05\\pk"}) {
    seen_rows.clear();
    auto other = other_station(name, false);
    EXPECT_FALSE(INIT_DBF()) << name;
    EXPECT_TRUE(saw("Plik " + std::string(name) + " niedostepny")) << name;
    other.reset();
    DBCLOSEALL();
  }
}

TEST_F(InitDbfTest, ACompanyTableHeldByAnotherStationIsMusiszZaczekac) {
  auto other = other_station("firma", false);
  EXPECT_FALSE(INIT_DBF());
  EXPECT_TRUE(saw("Musisz zaczekac"));
  EXPECT_FALSE(area(2).used());
}

TEST_F(InitDbfTest, BusyBatchesAreDoneWithoutAndMissingCurrenciesAreNotOpened) {
  write_bytes("PARTIA20.TXT", "");
  write_table("partia20", partia20_structure(StructureConditions()), {});
  auto other = other_station("partia20", false);
  ASSERT_TRUE(INIT_DBF());
  EXPECT_TRUE(saw("2.Ktos uzywa PARTIA20.DBF"));
  EXPECT_FALSE(area(202).used());
  EXPECT_FALSE(area(12).used());
}

TEST_F(InitDbfTest, AMissingSettlementJournalIsCreatedWithItsIndex) {
  ASSERT_TRUE(files.remove("24\\05\\fa_nx.dbf"));
  ASSERT_TRUE(files.remove("24\\05\\fa_nx.ntx"));
  ASSERT_TRUE(INIT_DBF());
  EXPECT_TRUE(area(8).used());
  EXPECT_TRUE(area(8).table().shared());
  EXPECT_EQ(area(8).index_key(), "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)");
}

TEST_F(InitDbfTest, TheOneCopyGuardAreaStaysOpen) {
  write_table("program", {{"NR", 'C', 1, 0}}, {});
  DBSELECTAREA(149);
  ASSERT_TRUE(DBUSEAREA("program", "program", false));
  ASSERT_TRUE(INIT_DBF());
  EXPECT_TRUE(area(149).used());
}

}  // namespace
}  // namespace intra
