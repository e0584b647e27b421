// What the next lone start does with the leftovers of a rebuild to a new
// structure that was killed: a complete new table is put in place, one
// being filled is taken back when the live table is missing or shorter and
// kept under a dated name otherwise; never anything overwritten, always a
// line in bledy.txt and a message.
#include "database/rebuild_leftovers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "database/structure_rebuild.h"

namespace intra {
namespace {

const std::vector<FieldSpec> kFields = {{"ODB", 'C', 8, 0}};
const std::vector<FieldSpec> kMemoFields = {{"ODB", 'C', 8, 0}, {"UWAGI", 'M', 10, 0}};

struct RebuildLeftoversTest : ::testing::Test, testing::CatalogueFixture {
  std::string today() const { return run_clock().local_time().date.dtos(); }

  void table(const std::string& name, int records, const std::vector<FieldSpec>& fields = kFields) {
    std::vector<Row> rows;
    for (int i = 1; i <= records; ++i) {
      std::vector<Value> values{Value(name.substr(name.rfind('\\') + 1, 1) + std::to_string(i))};
      if (fields.size() > 1) values.emplace_back(Value(""));
      rows.push_back({values});
    }
    write_table(name, fields, rows);
  }
  std::vector<std::string> odb(const std::string& name) { return records(name, {"ODB"}); }
  std::string log() const { return bytes("bledy.txt"); }
};

TEST_F(RebuildLeftoversTest, ATableBeingFilledIsTakenBackOrKeptByTheRecordsItHolds) {
  const struct {
    const char* name;
    int live;  // records of the live table, -1 for none
    int leftover;
    bool taken_back;
  } cases[] = {
      {"live missing", -1, 3, true},
      {"live shorter", 2, 3, true},
      {"live as long", 3, 3, false},
      {"live longer", 5, 3, false},
      {"leftover empty", 5, 0, false},
  };
  const std::string dated = "24\\05\\zo_" + today();
  for (const auto& c : cases) {
    for (const std::string& name : std::vector<std::string>{"24\\05\\zo", "24\\05\\zo_new", dated, "bledy.txt"}) {
      for (const char* ext : {".dbf", ".dbt", ""}) {
        if (disk.exists(name + ext) && !disk.is_directory(name + ext)) disk.remove(name + ext);
      }
    }
    if (c.live >= 0) table("24\\05\\zo", c.live);
    table("24\\05\\zo_new", c.leftover);
    std::vector<std::string> live_before;
    if (c.live >= 0) live_before = odb("24\\05\\zo");
    const std::vector<std::string> leftover_before = odb("24\\05\\zo_new");

    EXPECT_EQ(recover_interrupted_rebuilds({"24\\05", "."}), 1) << c.name;

    EXPECT_FALSE(disk.exists("24\\05\\zo_new.dbf")) << c.name;
    EXPECT_EQ(odb("24\\05\\zo"), c.taken_back ? leftover_before : live_before) << c.name;
    // Nothing is lost: what did not become the table is kept, dated.
    if (c.taken_back && c.live < 0) {
      EXPECT_FALSE(disk.exists(dated + ".dbf")) << c.name;
    } else {
      EXPECT_EQ(odb(dated), c.taken_back ? live_before : leftover_before) << c.name;
    }
    EXPECT_NE(log().find("przerwana przebudowa 24\\05\\zo.dbf"), std::string::npos) << c.name << ": " << log();
    EXPECT_NE(log().find("\xB3"), std::string::npos) << c.name;
    EXPECT_TRUE(saw(c.taken_back ? "Przywrocono 24\\05\\zo.dbf" : "Przebudowa 24\\05\\zo przerwana")) << c.name;
  }
}

TEST_F(RebuildLeftoversTest, ADatedNameAlreadyTakenIsNotOverwritten) {
  const std::string dated = "24\\05\\zo_" + today();
  table("24\\05\\zo", 4);
  table(dated, 1);
  table("24\\05\\zo_new", 2);
  ASSERT_TRUE(recover_interrupted_rebuild("24\\05\\zo", true));
  EXPECT_EQ(odb(dated).size(), 1u);
  EXPECT_EQ(odb(dated + "_2").size(), 2u);
  EXPECT_EQ(odb("24\\05\\zo").size(), 4u);
}

TEST_F(RebuildLeftoversTest, ACompleteNewTableIsPutInPlaceWithItsMemo) {
  // Killed after the memo was moved: the live memo is already the new one.
  for (bool memo_moved : {false, true}) {
    DBCLOSEALL();
    table("24\\05\\zo", 5, kMemoFields);
    table("24\\05\\zo_new", 3, kMemoFields);
    const std::string new_memo = bytes("24\\05\\zo_new.dbt");
    ASSERT_TRUE(disk.rename("24\\05\\zo_new.dbf", "24\\05\\zo_ok.dbf"));
    if (memo_moved) {
      ASSERT_TRUE(disk.replace("24\\05\\zo_new.dbt", "24\\05\\zo.dbt"));
    }

    EXPECT_EQ(recover_interrupted_rebuilds({"24\\05"}), 1);
    EXPECT_EQ(odb("24\\05\\zo").size(), 3u) << memo_moved;
    EXPECT_EQ(bytes("24\\05\\zo.dbt"), new_memo) << memo_moved;
    EXPECT_FALSE(disk.exists("24\\05\\zo_ok.dbf"));
    EXPECT_FALSE(disk.exists("24\\05\\zo_new.dbt"));
    EXPECT_NE(log().find("wstawiona na miejsce"), std::string::npos);
  }
  // A new table without memo fields leaves no old memo behind.
  table("24\\05\\zo", 5, kMemoFields);
  table("24\\05\\zo_ok", 3);
  EXPECT_TRUE(recover_interrupted_rebuild("24\\05\\zo", true));
  EXPECT_FALSE(disk.exists("24\\05\\zo.dbt"));
  EXPECT_EQ(odb("24\\05\\zo").size(), 3u);
}

TEST_F(RebuildLeftoversTest, TheWorkingDirectoryAndUpperCaseNamesAreFound) {
  table("opak", 2);
  table("OPAK_NEW", 1);
  EXPECT_EQ(recover_interrupted_rebuilds({"."}), 1);
  EXPECT_FALSE(disk.exists("OPAK_NEW.dbf"));
  EXPECT_EQ(odb("opak_" + today()).size(), 1u);
}

// A rebuild that finds a leftover of its own table keeps it aside before
// it makes its new table under the same name.
TEST_F(RebuildLeftoversTest, ARebuildNeverOverwritesALeftover) {
  table("24\\05\\zo", 2);
  table("24\\05\\zo_new", 7);
  DBSELECTAREA(3);
  ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo", true));
  StructureRebuild r;
  r.area = 3;
  r.alias = "zo";
  r.path = "24\\05\\zo";
  r.structure = [](const StructureConditions&) { return std::vector<FieldSpec>{{"ODB", 'C', 10, 0}}; };
  r.conditions = [] { return StructureConditions([](std::string_view) { return false; }); };
  ASSERT_TRUE(rebuild_structure(r));
  DBCLOSEALL();
  EXPECT_EQ(odb("24\\05\\zo").size(), 2u);
  EXPECT_EQ(odb("24\\05\\zo_" + today()).size(), 7u);
  EXPECT_NE(log().find("zo_new.dbf zachowany jako"), std::string::npos);
}

}  // namespace
}  // namespace intra
