// The rebuild to a new structure killed at random moments: a station runs
// the rebuild of a table of some thousands of records as a process of its
// own and is killed with SIGKILL after a time drawn from a seeded
// generator (from the copy into xxx.dbf to the index building). Then the
// next lone start puts right what was left (rebuild_leftovers.h) and
// rebuilds again, as the start argument "3" would. After both:
//   - the table holds every record that was not deleted, once, in the old
//     structure or the new one, never fewer;
//   - no leftover of the killed rebuild is left unseen: it was taken back,
//     finished or kept under a dated name with a line in bledy.txt;
//   - the second rebuild ends with every record in the new structure.
// The rounds run for a bounded time; the phases the kills landed in are
// printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue_fixture.h"
#include "database/rebuild_leftovers.h"
#include "database/structure_rebuild.h"
#include "runtime/run_error.h"

namespace intra {
namespace {

const std::vector<FieldSpec> kOldFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 20, 0}, {"OLD", 'N', 5, 0}};
const std::vector<FieldSpec> kNewFields = {{"ODB", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}, {"NOWE", 'C', 5, 0}};
constexpr int kRecords = 12000;  // every seventh one deleted
constexpr auto kBudget = std::chrono::seconds(6);
constexpr int kMaxRounds = 40;
constexpr auto kRoundDeadline = std::chrono::seconds(30);  // a rebuild still running then has hung
const std::string kTable = "24\\05\\dow";

struct StructureRebuildKill : ::testing::Test, testing::CatalogueFixture {
  std::set<std::string> kept;  // ODB of the records not deleted
  std::string old_table;

  void SetUp() override {
    std::vector<Row> rows;
    for (int i = 1; i <= kRecords; ++i) {
      const std::string odb = "D" + std::to_string(100000 + i);
      rows.push_back({{Value(odb), Value("Pozycja " + std::to_string(i)), Value(static_cast<double>(i % 1000))},
                      i % 7 == 0});
      if (i % 7 != 0) kept.insert(odb);
    }
    write_table(kTable, kOldFields, rows);
    old_table = bytes(kTable + ".dbf");
  }

  void fresh_files() {
    DBCLOSEALL();
    for (const DirectoryEntry& e : disk.list("24\\05\\*.*")) disk.remove("24\\05\\" + e.name);
    for (const DirectoryEntry& e : disk.list("xxx*.dbf")) disk.remove(e.name);
    if (disk.exists("bledy.txt")) disk.remove("bledy.txt");
    write_bytes(kTable + ".dbf", old_table);
  }

  StructureRebuild dow() const {
    StructureRebuild r;
    r.area = 5;
    r.alias = "dow";
    r.path = kTable;
    r.structure = [](const StructureConditions&) { return kNewFields; };
    r.conditions = [] { return StructureConditions([](std::string_view) { return false; }); };
    r.build_indexes = [] { return DBCREATEINDEX(kTable, "ODB"); };
    r.tries = 20;
    r.stay_exclusive = true;
    return r;
  }

  // The station: opens the table exclusively and rebuilds it. Never returns.
  [[noreturn]] void rebuilding_station() {
    int code = 3;
    try {
      DBSELECTAREA(5);
      code = DBUSEAREA(kTable, "dow", false) ? (rebuild_structure(dow()) ? 0 : 1) : 2;
      DBCLOSEALL();
    } catch (const QuitProgram&) {
      code = 4;
    } catch (...) {
    }
    _exit(code);
  }

  // Runs the station, killed after `delay` unless it ends first; true when
  // it was killed.
  bool run_station(std::chrono::microseconds delay) {
    DBCLOSEALL();
    const pid_t child = fork();
    if (child == 0) rebuilding_station();
    EXPECT_GT(child, 0);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (elapsed >= delay) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      if (elapsed > kRoundDeadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the rebuild hung";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (WIFSIGNALED(status)) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the rebuild ended with " << status;
    return false;
  }

  // The records of the table not marked deleted, by ODB.
  std::multiset<std::string> live_records() {
    std::multiset<std::string> out;
    for (const std::string& line : records(kTable, {"ODB"}))
      if (line.empty() || line[0] != '*') out.insert(line);
    return out;
  }

  // What the kill left, by its files.
  std::string phase() const {
    if (disk.exists("24\\05\\dow_ok.dbf")) return "complete, not yet in place";
    if (disk.exists("24\\05\\dow_new.dbf")) return "new table being filled";
    if (disk.exists("xxx.dbf") && !disk.exists(kTable + ".ntx")) return "copying out";
    if (!disk.exists(kTable + ".ntx")) return "before the copy";
    return "indexing or later";
  }

  void expect_every_record(const std::string& run) {
    const std::multiset<std::string> expected(kept.begin(), kept.end());
    const std::multiset<std::string> live = live_records();
    EXPECT_EQ(live.size(), expected.size()) << run;
    EXPECT_TRUE(live == expected) << run << ": the table does not hold every record once";
  }
};

TEST_F(StructureRebuildKill, AKilledRebuildNeverLosesRecords) {
  fresh_files();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_FALSE(run_station(std::chrono::hours(1)));
  const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  expect_every_record("unkilled");
  ASSERT_EQ(structure_of(kTable)[1].width, 30);

  std::mt19937 random(20241213);
  std::uniform_int_distribution<long long> moment(0, full.count());
  std::map<std::string, int> phases;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 1; round <= kMaxRounds && std::chrono::steady_clock::now() - started < kBudget; ++round) {
    const std::string run = "round " + std::to_string(round);
    fresh_files();
    const auto delay = std::chrono::microseconds(moment(random));
    if (!run_station(delay)) {
      ++phases["ended before the kill"];
      expect_every_record(run);
      continue;
    }
    const std::string at = phase();
    ++phases[at];
    const std::string where = run + " (killed after " + std::to_string(delay.count()) + " us, " + at + ")";

    // The next lone start: the leftovers first, then the rebuild again.
    recover_interrupted_rebuilds({"24\\05", "."}, files);
    EXPECT_FALSE(disk.exists("24\\05\\dow_new.dbf")) << where;
    EXPECT_FALSE(disk.exists("24\\05\\dow_ok.dbf")) << where;
    if (at.starts_with("complete") || at.starts_with("new")) {
      EXPECT_NE(bytes("bledy.txt").find("dow"), std::string::npos) << where << ": nothing in bledy.txt";
    }
    expect_every_record(where + ", after the recovery");
    ASSERT_FALSE(run_station(std::chrono::hours(1))) << where;
    expect_every_record(where + ", after the next rebuild");
    EXPECT_EQ(structure_of(kTable)[1].width, 30) << where;
    if (HasFailure()) break;
  }
  std::printf("rebuild killed:");
  for (const auto& [at, count] : phases) std::printf(" %s %d;", at.c_str(), count);
  std::printf(" (a whole rebuild of %d records: %lld ms)\n", kRecords, static_cast<long long>(full.count() / 1000));
}

}  // namespace
}  // namespace intra
