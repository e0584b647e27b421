// The rebuild of a table to its current structure: every record and field
// kept by name through xxx.dbf, the second copy merged once, the variants,
// and the failures that end the program with the data kept.
#include "database/structure_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "runtime/run_error.h"

namespace intra {
namespace {

const std::vector<FieldSpec> kOldFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 20, 0}, {"OLD", 'N', 5, 0}};
const std::vector<FieldSpec> kNewFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"NOWE", 'C', 5, 0}};
const std::vector<std::string> kShown = {"ODB", "NAZWA", "NOWE", "OLD"};

// Each test starts with zo in the old structure holding A, B (marked deleted) and C, open shared
// in area 3 under the alias zo, which is the area and alias the rebuild description names.
struct StructureRebuildTest : ::testing::Test, testing::CatalogueFixture {
  void SetUp() override {
    // The true flag on the second row marks B deleted, so a plain rebuild is expected to leave two
    // records, A and C.
    write_table("24\\05\\zo", kOldFields,
                {{{"A", "Anna", 1}}, {{"B", "Beata", 2}, true}, {{"C", "Celina", 3}}});
    open_old();
  }
  void open_old() {
    DBSELECTAREA(3);
    ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo", true));
  }
  // No build_indexes is set here; a test that needs an index sets its own. The conditions are
  // built from a function that answers false for any name it is given.
  StructureRebuild zo() {
    StructureRebuild r;
    r.area = 3;
    r.alias = "zo";
    r.path = "24\\05\\zo";
    r.structure = [](const StructureConditions&) { return kNewFields; };
    r.conditions = [] { return StructureConditions([](std::string_view) { return false; }); };
    return r;
  }
};

TEST_F(StructureRebuildTest, KeepsEveryRecordAndFieldByNameAndReopensShared) {
  bool indexed_exclusively = false;
  StructureRebuild r = zo();
  // Notes whether the index is being built while area 3 is selected and its table is open
  // exclusively, not shared.
  r.build_indexes = [&] {
    indexed_exclusively = SELECT() == 3 && !current_area().table().shared();
    return DBCREATEINDEX("24\\05\\zo", "odb");
  };
  ASSERT_TRUE(rebuild_structure(r));

  EXPECT_TRUE(indexed_exclusively);
  // B, deleted, is gone; NAZWA is carried over by name into the wider field, NOWE is empty and
  // OLD, no longer a field, comes out as "-".
  EXPECT_EQ(records("24\\05\\zo", kShown), (std::vector<std::string>{"A|Anna||-", "C|Celina||-"}));
  EXPECT_EQ(structure_of("24\\05\\zo")[1].width, 30);
  EXPECT_TRUE(files.exists("24\\05\\zo.ntx"));
  EXPECT_FALSE(files.exists("xxx.dbf"));
  // Once the indexes are built, the table is open again in area 3 under its alias in capitals, and
  // shared as before the rebuild.
  EXPECT_EQ(area(3).alias(), "ZO");
  EXPECT_TRUE(area(3).table().shared());
  EXPECT_TRUE(handler.errors.empty());
}

// With stay_exclusive the table stays open exclusively after the rebuild; lastrec of 2 counts only
// A and C.
TEST_F(StructureRebuildTest, StaysExclusiveWhenAsked) {
  StructureRebuild r = zo();
  r.stay_exclusive = true;
  r.tries = 20;
  ASSERT_TRUE(rebuild_structure(r));
  EXPECT_FALSE(area(3).table().shared());
  EXPECT_EQ(area(3).lastrec(), 2u);
}

// In these cases the merge happens only when merge_second_copy is set and WWW begins with 3: "3X"
// merges, while "" and "CD" do not, nor does "3" without the request.
TEST_F(StructureRebuildTest, TheSecondCopyIsMergedOnceAndOnlyWithStartArgument3) {
  const struct {
    const char* www;
    bool merge_asked;
    bool merged;
  } cases[] = {{"3", true, true}, {"3X", true, true}, {"", true, false}, {"CD", true, false}, {"3", false, false}};
  for (const auto& c : cases) {
    DBCLOSEALL();
    write_table("24\\05\\zo", kOldFields, {{{"A", "Anna", 1}}});
    // Drops the renamed copy left by the previous case, so the existence checks below see only
    // this case's outcome.
    files.remove("24\\05\\zo_2.DB_");
    write_table("24\\05\\zo_2", kOldFields, {{{"Z", "Zofia", 9}}});
    open_old();
    publics().set("WWW", c.www);
    StructureRebuild r = zo();
    r.merge_second_copy = c.merge_asked;
    ASSERT_TRUE(rebuild_structure(r)) << c.www;
    const std::vector<std::string> once = c.merged ? std::vector<std::string>{"A", "Z"} : std::vector<std::string>{"A"};
    EXPECT_EQ(records("24\\05\\zo", {"ODB"}), once) << c.www;
    // A merged copy is kept as zo_2.DB_ and zo_2.dbf is gone, which is why the second rebuild
    // below finds nothing more to merge and Z appears once.
    EXPECT_EQ(files.exists("24\\05\\zo_2.DB_"), c.merged) << c.www;
    EXPECT_EQ(files.exists("24\\05\\zo_2.dbf"), !c.merged) << c.www;

    ASSERT_TRUE(rebuild_structure(r)) << c.www;  // a second rebuild finds nothing more to merge
    EXPECT_EQ(records("24\\05\\zo", {"ODB"}), once) << c.www;
  }
}

// Only DocumentHeaders keeps the deleted B, still marked deleted (records shows it as "*B"); the
// other variants drop it.
TEST_F(StructureRebuildTest, DeletedRecordsDependOnTheVariant) {
  const struct {
    RebuildVariant variant;
    std::vector<std::string> after;
  } cases[] = {
      {RebuildVariant::Plain, {"A", "C"}},
      {RebuildVariant::DocumentLines, {"A", "C"}},
      {RebuildVariant::DocumentHeaders, {"A", "*B", "C"}},
      {RebuildVariant::Stock, {"A", "C"}},
  };
  for (const auto& c : cases) {
    DBCLOSEALL();
    write_table("24\\05\\zo", kOldFields, {{{"A", "Anna", 1}}, {{"B", "Beata", 2}, true}, {{"C", "Celina", 3}}});
    open_old();
    StructureRebuild r = zo();
    r.variant = c.variant;
    ASSERT_TRUE(rebuild_structure(r));
    EXPECT_EQ(records("24\\05\\zo", {"ODB"}), c.after) << static_cast<int>(c.variant);
  }
}

// CENA changes from C to N: the Stock variant leaves the new numeric field at 0 instead of taking
// the old text "12", while Plain carries the value over as 12.
TEST_F(StructureRebuildTest, TheStockTableTakesBackOnlyFieldsOfTheSameType) {
  const struct {
    RebuildVariant variant;
    const char* price;
  } cases[] = {{RebuildVariant::Stock, "0"}, {RebuildVariant::Plain, "12"}};
  for (const auto& c : cases) {
    DBCLOSEALL();
    write_table("24\\05\\zo", {{"ODB", 'C', 8, 0}, {"CENA", 'C', 6, 0}}, {{{"A", "12"}}});
    open_old();
    StructureRebuild r = zo();
    r.variant = c.variant;
    r.structure = [](const StructureConditions&) {
      return std::vector<FieldSpec>{{"ODB", 'C', 8, 0}, {"CENA", 'N', 6, 0}};
    };
    ASSERT_TRUE(rebuild_structure(r));
    EXPECT_EQ(records("24\\05\\zo", {"ODB", "CENA"}), std::vector<std::string>{"A|" + std::string(c.price)});
  }
}

TEST_F(StructureRebuildTest, TheFieldListSeesTheOldTablesFields) {
  StructureRebuild r = zo();
  bool saw_old = false;
  // old_had answers from the old table's field names and ignores case, since "old" finds OLD;
  // NOWE, new only, is not found.
  r.structure = [&](const StructureConditions& c) {
    saw_old = c.old_had("old") && !c.old_had("NOWE");
    return kNewFields;
  };
  ASSERT_TRUE(rebuild_structure(r));
  EXPECT_TRUE(saw_old);
}

// The old table is never erased: the new one is made beside it under a
// name of its own and takes its place by one rename once complete.
TEST_F(StructureRebuildTest, TheOldFileIsNeverErasedTheNewOneIsPutInItsPlace) {
  std::vector<std::string> erased;
  std::vector<std::string> created;
  // Records every removal and every creation (Create or CreateTruncate) made during the rebuild.
  files.before_remove = [&](std::string_view name) { erased.emplace_back(name); };
  files.before_open = [&](std::string_view name, OpenMode mode) {
    if (mode == OpenMode::Create || mode == OpenMode::CreateTruncate) created.emplace_back(name);
  };
  ASSERT_TRUE(rebuild_structure(zo()));
  files.before_remove = nullptr;
  files.before_open = nullptr;
  for (const std::string& name : erased) EXPECT_NE(name, "24\\05\\zo.dbf");
  // The new table is made as zo_new.dbf, and zo.dbf itself is never created or truncated, so it
  // can only be replaced by a rename.
  EXPECT_NE(std::find(created.begin(), created.end(), "24\\05\\zo_new.dbf"), created.end());
  EXPECT_EQ(std::find(created.begin(), created.end(), "24\\05\\zo.dbf"), created.end());
  // After a successful rebuild neither intermediate name is left behind.
  EXPECT_FALSE(files.exists("24\\05\\zo_new.dbf"));
  EXPECT_FALSE(files.exists("24\\05\\zo_ok.dbf"));
  EXPECT_EQ(records("24\\05\\zo", kShown), (std::vector<std::string>{"A|Anna||-", "C|Celina||-"}));
}

// Another station takes the old table while the new one is being made:
// the new one is not put in place, the program ends, the old table whole.
TEST_F(StructureRebuildTest, AStationTakingTheTableMidwayEndsTheProgramWithTheOldTableWhole) {
  std::unique_ptr<Table> other;
  // The other station opens zo at the moment the scratch file is erased, after the rebuild has
  // begun but before the new table is placed.
  files.before_remove = [&](std::string_view name) {
    // TWORZ erases its scratch file once the new table is made.
    if (!other && std::string(name).find("strukt") != std::string::npos) other = other_station("24\\05\\zo", true);
  };
  EXPECT_THROW(rebuild_structure(zo()), QuitProgram);
  files.before_remove = nullptr;
  other.reset();
  EXPECT_TRUE(saw("Plik 24\\05\\zo niedostepny"));
  // Area 3 is left closed when the program ends this way.
  EXPECT_FALSE(area(3).used());
  // The old table is whole, including the deleted B with its old OLD values.
  EXPECT_EQ(records("24\\05\\zo", {"ODB", "OLD"}), (std::vector<std::string>{"A|1", "*B|2", "C|3"}));
  EXPECT_FALSE(files.exists("24\\05\\zo_new.dbf"));
  EXPECT_FALSE(files.exists("24\\05\\zo_ok.dbf"));
}

TEST_F(StructureRebuildTest, ATableAnotherStationHoldsIsNotReplaced) {
  // Held by another station from the start, so the rebuild cannot place a new table and ends the
  // program.
  auto other = other_station("24\\05\\zo", true);
  EXPECT_THROW(rebuild_structure(zo()), QuitProgram);
  EXPECT_TRUE(saw("Plik 24\\05\\zo niedostepny"));
  other.reset();
  EXPECT_EQ(records("24\\05\\zo", {"ODB", "OLD"}), (std::vector<std::string>{"A|1", "*B|2", "C|3"}));
  EXPECT_FALSE(files.exists("24\\05\\zo_ok.dbf"));
}

// A failure while the new table is made (here TWORZ finding no scratch
// file) gives false with the old table untouched and still open.
TEST_F(StructureRebuildTest, AFailureBeforeThePlacingLeavesTheOldTableOpen) {
  std::vector<std::unique_ptr<Table>> held;
  // Holding all hundred scratch names strukt00 to strukt99 exclusively leaves TWORZ no scratch
  // file to use.
  for (int n = 0; n < 100; ++n) {
    const std::string name = "strukt" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    make_table(name);
    held.push_back(other_station(name, false));
  }
  EXPECT_FALSE(rebuild_structure(zo()));
  held.clear();
  EXPECT_TRUE(area(3).used());
  EXPECT_EQ(area(3).alias(), "ZO");
  // lastrec of 3 still counts the deleted B, so the old table was not rewritten.
  EXPECT_EQ(area(3).lastrec(), 3u);
  EXPECT_FALSE(files.exists("24\\05\\zo_new.dbf"));
  EXPECT_FALSE(files.exists("xxx.dbf"));
}

TEST_F(StructureRebuildTest, ACopyLeftByAnEarlierRebuildIsKeptAside) {
  // An xxx.dbf left over and xxx01.dbf already taken: the leftover is moved to the first free
  // name, xxx02, and xxx.dbf serves this rebuild and is removed after it.
  write_table("xxx", kOldFields, {{{"Q", "Stare", 7}}});
  write_table("xxx01", kOldFields, {});
  ASSERT_TRUE(rebuild_structure(zo()));
  EXPECT_EQ(records("xxx02", {"ODB"}), std::vector<std::string>{"Q"});
  EXPECT_FALSE(files.exists("xxx.dbf"));
  EXPECT_EQ(records("24\\05\\zo", {"ODB"}), (std::vector<std::string>{"A", "C"}));
}

}  // namespace
}  // namespace intra
