// The rebuild to a new structure over a failing file layer: every file
// operation of the rebuild failing in turn (once refused, once cut short,
// from then on) and a disk holding 0, s, 2s ... more bytes. Every run ends
// one of three ways, each with the records safe:
//   - the new table could not be made: the failure was reported, the old
//     table is untouched and still open, nothing of the new one is left;
//   - the rebuild reported success: the new table holds every record that
//     was not deleted, its index is consistent, xxx.dbf is gone;
//   - the new table could not be put in place or reopened: "Plik ...
//     niedostepny" was shown, the program ends (QuitProgram), and the
//     table is whole, old or new (a complete new one left as zo_ok.dbf is
//     put in place by the next start's recovery).
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "database/rebuild_leftovers.h"
#include "database/structure_rebuild.h"
#include "runtime/run_error.h"
#include "storage/index_list.h"
#include "storage/work_areas.h"
#include "support/fault_walk.h"

namespace intra {
namespace {

using testing::DiskFullFileSystem;
using testing::DiskSpace;
using testing::FaultBudget;
using testing::FaultFileSystem;
using testing::FaultMode;
using testing::kFaultModes;

const std::vector<FieldSpec> kOldFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 20, 0}, {"OLD", 'N', 5, 0}};
const std::vector<FieldSpec> kNewFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"NOWE", 'C', 5, 0}};
constexpr int kRecords = 40;  // every fifth one deleted

enum class Ending { NotRebuilt, Rebuilt, Ended };

struct StructureRebuildFaults : ::testing::Test, testing::CatalogueFixture {
  std::vector<testing::CatalogueFixture::Row> rows;
  std::vector<std::string> kept_old;  // ODB|NAZWA|OLD of the records not deleted
  std::vector<std::string> kept_new;  // ODB|NAZWA|NOWE after the rebuild
  std::string old_table;              // the old file's bytes
  int runs_ended = 0, runs_with_old_table = 0;

  void SetUp() override {
    for (int i = 1; i <= kRecords; ++i) {
      const std::string odb = "K" + std::to_string(1000 + i);
      const std::string nazwa = "Kontrahent " + std::to_string(i);
      rows.push_back({{Value(odb), Value(nazwa), Value(static_cast<double>(i))}, i % 5 == 0});
      if (i % 5 == 0) continue;
      kept_old.push_back(odb + "|" + nazwa + "|" + std::to_string(i));
      kept_new.push_back(odb + "|" + nazwa + "|");
    }
  }

  void fresh_files() {
    DBCLOSEALL();
    for (const char* name : {"xxx.dbf", "xxx01.dbf", "24\\05\\zo.ntx", "24\\05\\zo.dbf", "24\\05\\zo_new.dbf",
                             "24\\05\\zo_ok.dbf"})
      if (disk.exists(name)) disk.remove(name);
    write_table("24\\05\\zo", kOldFields, rows);
    old_table = bytes("24\\05\\zo.dbf");
  }

  StructureRebuild zo() const {
    StructureRebuild r;
    r.area = 3;
    r.alias = "zo";
    r.path = "24\\05\\zo";
    r.structure = [](const StructureConditions&) { return kNewFields; };
    r.conditions = [] { return StructureConditions([](std::string_view) { return false; }); };
    r.build_indexes = [] { return DBCREATEINDEX("24\\05\\zo", "ODB"); };
    return r;
  }

  // The rebuild of zo open shared in area 3, with the run's files and work
  // areas over `fs`; how it ended.
  Ending rebuild_over(FileSystem& fs, const std::function<void()>& arm) {
    WorkAreas run_areas(fs);
    set_work_areas(&run_areas);
    set_file_system(&fs);
    DBSELECTAREA(3);
    EXPECT_TRUE(DBUSEAREA("24\\05\\zo", "zo", true));
    handler.errors.clear();
    con.clear();
    seen_rows.clear();
    arm();
    Ending ending = Ending::Rebuilt;
    try {
      if (!rebuild_structure(zo())) ending = Ending::NotRebuilt;
    } catch (const QuitProgram&) {
      ending = Ending::Ended;
    }
    DBCLOSEALL();
    set_file_system(&files);
    set_work_areas(areas.get());
    return ending;
  }

  // The index holds every record once under its key, and its tree is whole.
  void expect_index_consistent(const std::string& run) {
    TableError error;
    auto table = Table::open(disk, "24\\05\\zo", OpenOptions{true, true}, error);
    ASSERT_TRUE(table) << run << ": " << error.message();
    IndexList indexes(*table, "zo");
    ASSERT_TRUE(indexes.add("24\\05\\zo")) << run << ": " << indexes.error().message();
    NtxIndex& index = indexes.index(0);
    for (const std::string& problem : index.check()) ADD_FAILURE() << run << ": " << problem;
    std::uint32_t entries = 0;
    EXPECT_TRUE(index.for_each([&](const KeyEntry&) { return ++entries > 0; })) << run;
    EXPECT_EQ(entries, table->record_count()) << run;
    for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
      ASSERT_TRUE(table->go_to(n));
      EXPECT_TRUE(index.find(indexes.current_key(0), n)) << run << ": record " << n << " is not in the index";
    }
  }

  void check(Ending ending, bool injected, const std::string& run) {
    const bool reported = !handler.errors.empty() || saw("Plik 24\\05\\zo niedostepny");
    if (injected) {
      EXPECT_TRUE(reported || ending == Ending::Rebuilt) << run << ": the failure was not reported";
    }
    switch (ending) {
      case Ending::NotRebuilt:
        EXPECT_TRUE(reported) << run;
        EXPECT_EQ(bytes("24\\05\\zo.dbf"), old_table) << run << ": the old table changed";
        EXPECT_FALSE(disk.exists("24\\05\\zo_ok.dbf")) << run;
        break;
      case Ending::Rebuilt: {
        EXPECT_EQ(records("24\\05\\zo", {"ODB", "NAZWA", "NOWE"}), kept_new) << run;
        // The copy stays only when the look whether another open holds it
        // failed; it is kept as xxx01.dbf at the next rebuild.
        if (!injected) {
          EXPECT_FALSE(disk.exists("xxx.dbf")) << run;
        }
        EXPECT_FALSE(disk.exists("24\\05\\zo_ok.dbf")) << run;
        expect_index_consistent(run);
        break;
      }
      case Ending::Ended:
        ++runs_ended;
        EXPECT_TRUE(saw("Plik 24\\05\\zo niedostepny")) << run;
        // A complete new table that could not be put in place is there
        // whole for the next start to finish the placing.
        if (disk.exists("24\\05\\zo_ok.dbf")) {
          EXPECT_TRUE(recover_interrupted_rebuild("24\\05\\zo", true, disk)) << run;
          EXPECT_FALSE(disk.exists("24\\05\\zo_ok.dbf")) << run;
        }
        if (bytes("24\\05\\zo.dbf") == old_table) {
          ++runs_with_old_table;
          break;
        }
        EXPECT_EQ(records("24\\05\\zo", {"ODB", "NAZWA", "NOWE"}), kept_new) << run << ": the records are nowhere";
        break;
    }
  }
};

TEST_F(StructureRebuildFaults, EveryFileOperationFailingInTurnKeepsTheRecords) {
  FaultBudget budget;
  FaultFileSystem faulty(disk, budget);
  for (const FaultMode& mode : kFaultModes) {
    runs_ended = runs_with_old_table = 0;
    const std::uint64_t runs = testing::walk_faults([&](std::uint64_t n) {
      const std::string run = "operation " + std::to_string(n) + " failing " + mode.name;
      fresh_files();
      const Ending ending = rebuild_over(faulty, [&] { budget.arm_at(n, mode.persistent, mode.transfer); });
      const bool fired = budget.fired();
      const std::string struck = budget.first_strike();
      budget.disarm();
      check(ending, fired, run);
      if (HasFailure()) ADD_FAILURE() << run << ": first fault " << struck;
      return fired && !HasFailure();
    });
    std::printf("rebuild, failing %s: %llu runs with a fault; %d ended the program, %d of them with the old "
                "table whole\n",
                mode.name, static_cast<unsigned long long>(runs), runs_ended, runs_with_old_table);
    if (HasFailure()) return;
  }
}

TEST_F(StructureRebuildFaults, AFullDiskKeepsTheRecords) {
  DiskSpace space{1u << 30};
  DiskFullFileSystem full(disk, space);
  fresh_files();
  ASSERT_EQ(rebuild_over(full, [] {}), Ending::Rebuilt);
  const std::uint64_t step = std::max<std::uint64_t>(1, space.taken / 40);
  runs_ended = 0;
  const std::uint64_t runs = testing::walk_disk_space(step, [&](std::uint64_t free) {
    const std::string run = std::to_string(free) + " bytes free";
    fresh_files();
    const Ending ending = rebuild_over(full, [&] { space = DiskSpace{free}; });
    check(ending, space.ran_out(), run);
    return space.ran_out() && !HasFailure();
  });
  std::printf("rebuild: %llu runs with the disk full, %d ended the program with the table whole\n",
              static_cast<unsigned long long>(runs), runs_ended);
}

}  // namespace
}  // namespace intra
