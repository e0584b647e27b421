// The table and index engine over a failing file layer. Three operations of
// a station on a table with three indexes (a shared append, a change that
// moves every key of a record, a pack) run again and again over fresh
// files, with the 1st, 2nd, 3rd ... file operation failing (once refused,
// once cut short, or from then on) and with a disk that holds 0, s, 2s ...
// more bytes, until they complete untouched. After every injected failure:
//   - it was reported: the run's error handler heard the engine's error
//     ("Write error", "Read error", "Lock Failure", ...) naming a file of
//     the table;
//   - nothing committed is lost: every record as it was before, or as an
//     operation that reported success left it (a record whose own write
//     failed may hold the new bytes up to where the write stopped);
//   - the table and its indexes open;
//   - the indexes are consistent (dbtool check), or they are after being
//     built anew the way the rebuild run builds them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "main/recording_error_handler.h"
#include "dbtool/dbtool.h"
#include "dbtool/dbtool_fixture.h"
#include "storage/index_list.h"
#include "storage/table_operations.h"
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

constexpr std::uint32_t kSeedRecords = 60;  // two leaves, full from the bulk build, and a root
const std::vector<FieldSpec> kMovements = {{"INDEKS", 'C', 10, 0}, {"ILOSC", 'N', 8, 2}, {"DATA", 'D', 8, 0}};
const std::vector<std::pair<std::string, std::string>> kIndexes = {
    {"ruch_ind", "INDEKS"}, {"ruch_il", "ILOSC"}, {"ruch_dt", "DTOS(DATA)+INDEKS"}};
const std::set<std::string> kTableFiles = {"ruch.dbf", "ruch_ind.ntx", "ruch_il.ntx", "ruch_dt.ntx"};
// The texts of the engine's errors a failing file layer may bring.
const std::set<std::string> kEngineTexts = {"Write error", "Read error",  "Lock Failure",
                                            "Open error",  "Create error", "Corruption detected"};

struct Movement {
  std::string indeks;
  double ilosc;
  Date data;
};

// Seed record i: keys spread so that every leaf of every index is full.
Movement seed(std::uint32_t i) {
  char indeks[16];
  std::snprintf(indeks, sizeof indeks, "S%07u", i * 2);
  return {indeks, static_cast<double>(static_cast<long>((i * 7919u) % 20000u) - 10000) / 100.0,
          Date::from_ymd(2024, 1, 1).plus_days(static_cast<int>((i * 37u) % 700u))};
}
// Keys that land between the seeds' keys, in full leaves: they split them.
Movement appended(std::uint32_t i) {
  char indeks[16];
  std::snprintf(indeks, sizeof indeks, "S%07u", i * 41 + 1);
  return {indeks, static_cast<double>(i * 3331 % 19000) / 100.0 - 95.0,
          Date::from_ymd(2024, 1, 1).plus_days(static_cast<int>(i * 53 % 700))};
}
// Every key of the record leaves its place for one far away.
Movement moved(std::uint32_t i) {
  const Movement m = seed(i);
  char indeks[16];
  std::snprintf(indeks, sizeof indeks, "M%07u", kSeedRecords * 2 - i);
  return {indeks, -m.ilosc + 0.01, m.data.plus_days(-500)};
}

bool put_movement(const Movement& m) {
  return FIELDPUT("INDEKS", Value(m.indeks)) && FIELDPUT("ILOSC", Value(m.ilosc)) && FIELDPUT("DATA", Value(m.data));
}

// Whether `bytes` holds `now` up to some byte and `before` after it: what a
// write of `now` over `before` leaves when it stops part of the way.
bool written_part_way(const std::string& bytes, const std::string& now, const std::string& before) {
  if (bytes.size() != now.size() || bytes.size() != before.size()) return false;
  std::size_t k = 0;
  while (k < bytes.size() && bytes[k] == now[k]) ++k;
  return bytes.compare(k, std::string::npos, before, k, std::string::npos) == 0;
}

enum class Scenario { SharedAppend, KeyMove, Pack };

const char* name_of(Scenario s) {
  switch (s) {
    case Scenario::SharedAppend: return "shared append";
    case Scenario::KeyMove: return "key move";
    case Scenario::Pack: return "pack";
  }
  return "";
}

// What a run reported as done: the records of its steps that succeeded.
struct Outcome {
  std::vector<std::uint32_t> committed;  // appended Movement numbers, or changed record numbers
  bool packed = false;
  // A lock refused (the share lock of the open, the append lock, a record
  // lock): an expected outcome the caller sees as a result (NETERR() or a
  // false RLOCK()), not a run-time error.
  bool refused = false;
};

// A directory in memory when the machine has one: every run copies the
// files afresh, and the index rebuilds after failures force them to disk.
class MemoryDirectory {
 public:
  MemoryDirectory() {
    const bool shm = ::access("/dev/shm", W_OK | X_OK) == 0;
    std::string pattern = (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
                          "/intrastat-faults-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
    path_ = pattern;
  }
  ~MemoryDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  MemoryDirectory(const MemoryDirectory&) = delete;
  MemoryDirectory& operator=(const MemoryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct EngineFaults : ::testing::TestWithParam<Scenario> {
  MemoryDirectory tmp;
  testing::CurrentDirectory here{tmp.path()};
  VirtualClock clock;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};
  MemoryDirectory start;  // the table and indexes every run begins from
  testing::RecordingHandler handler;
  FaultBudget budget;
  DiskSpace space;
  std::vector<std::string> before;  // record bytes, flag first, of the starting table
  std::uint32_t rebuilt_runs = 0;
  bool any_fault = false;  // whether the last run met a fault at all, reported or not

  void SetUp() override {
    set_run_clock(&clock);
    set_run_error_handler(&handler);
    TableError error;
    ASSERT_TRUE(Table::create(files, "ruch", kMovements, error)) << error.message();
    {
      WorkAreas areas(files);
      set_work_areas(&areas);
      DBSELECTAREA(1);
      ASSERT_TRUE(DBUSEAREA("ruch", "ruch", false));
      for (std::uint32_t i = 1; i <= kSeedRecords; ++i) {
        ASSERT_TRUE(DBAPPEND() && put_movement(seed(i)));
        // The pack has deleted records to remove.
        if (i % 4 == 0) {
          ASSERT_TRUE(DBDELETE());
        }
      }
      for (const auto& [file, key] : kIndexes) ASSERT_TRUE(DBCREATEINDEX(file, key));
      ASSERT_TRUE(DBCLOSEALL());
      set_work_areas(nullptr);
    }
    ASSERT_TRUE(handler.errors.empty());
    before = record_bytes();
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
      std::filesystem::copy(entry.path(), start.path() / entry.path().filename());
  }
  void TearDown() override {
    set_run_error_handler(nullptr);
    set_run_clock(nullptr);
  }

  // Puts the starting files back.
  void fresh_files() {
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) std::filesystem::remove_all(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(start.path()))
      std::filesystem::copy(entry.path(), tmp.path() / entry.path().filename());
  }

  // Every record's bytes as the file holds them, read through the real layer.
  std::vector<std::string> record_bytes() {
    TableError error;
    auto t = Table::open(files, "ruch", OpenOptions{false, true}, error);
    if (!t) {
      ADD_FAILURE() << "the table does not open: " << error.message();
      return {};
    }
    std::vector<std::string> out;
    for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
      std::string_view bytes;
      EXPECT_TRUE(t->go_to(n) && t->record_bytes(bytes)) << t->error().message();
      out.emplace_back(bytes);
    }
    return out;
  }

  // The station's operation on the run's work areas over `fs`. Errors go
  // to the handler, which answers Default: the operation goes on with its
  // next step, as the user who chose Default would.
  Outcome operate(FileSystem& fs) {
    Outcome outcome;
    WorkAreas areas(fs);
    set_work_areas(&areas);
    DBSELECTAREA(1);
    const bool shared = GetParam() != Scenario::Pack;
    if (DBUSEAREA("ruch", "ruch", shared)) {
      bool indexed = true;
      for (const auto& [file, key] : kIndexes) indexed = ORDLISTADD(file) && indexed;
      if (indexed) operate_on_open_table(outcome);
    } else {
      outcome.refused = NETERR();
    }
    DBCLOSEALL();
    set_work_areas(nullptr);
    return outcome;
  }

  void operate_on_open_table(Outcome& outcome) {
    switch (GetParam()) {
      case Scenario::SharedAppend:
        for (std::uint32_t i = 1; i <= 3; ++i) {
          const std::size_t errors = handler.errors.size();
          if (!DBAPPEND()) {
            outcome.refused = outcome.refused || NETERR();
            continue;
          }
          const bool ok = put_movement(appended(i)) && DBUNLOCK() && DBCOMMIT();
          if (ok && handler.errors.size() == errors) outcome.committed.push_back(i);
        }
        break;
      case Scenario::KeyMove:
        for (std::uint32_t recno : {10u, 33u, 57u}) {
          const std::size_t errors = handler.errors.size();
          if (!DBGOTO(recno)) continue;
          if (!RLOCK()) {
            outcome.refused = true;
            continue;
          }
          const bool ok = put_movement(moved(recno)) && DBUNLOCK() && DBCOMMIT();
          if (ok && handler.errors.size() == errors) outcome.committed.push_back(recno);
        }
        break;
      case Scenario::Pack: {
        const std::size_t errors = handler.errors.size();
        outcome.packed = DBPACK() && DBCOMMIT() && handler.errors.size() == errors;
        break;
      }
    }
  }

  // The records after a run against what the run reported as done.
  void expect_committed_kept(const Outcome& outcome, const std::vector<std::string>& clean,
                             const std::vector<std::string>& after, const std::string& run) {
    switch (GetParam()) {
      case Scenario::SharedAppend: {
        ASSERT_GE(after.size(), before.size()) << run;
        for (std::size_t n = 0; n < before.size(); ++n) {
          EXPECT_EQ(after[n], before[n]) << run << ": record " << n + 1;
        }
        // The new records: each committed one once, whole; the others
        // blank, or written part of the way.
        const std::string blank = std::string(before[0].size(), ' ');
        std::vector<int> seen(4, 0);
        for (std::size_t n = before.size(); n < after.size(); ++n) {
          bool known = after[n] == blank;
          for (std::uint32_t i = 1; i <= 3 && !known; ++i)
            if (written_part_way(after[n], clean[before.size() + i - 1], blank) && after[n] != blank) {
              known = true;
              seen[i] += after[n] == clean[before.size() + i - 1];
            }
          EXPECT_TRUE(known) << run << ": record " << n + 1 << " is neither blank nor one appended: " << after[n];
        }
        for (std::uint32_t i : outcome.committed) EXPECT_EQ(seen[i], 1) << run << ": appended record " << i;
        break;
      }
      case Scenario::KeyMove: {
        ASSERT_EQ(after.size(), before.size()) << run;
        for (std::size_t n = 0; n < before.size(); ++n) {
          const auto recno = static_cast<std::uint32_t>(n + 1);
          const bool committed = std::find(outcome.committed.begin(), outcome.committed.end(), recno) !=
                                 outcome.committed.end();
          if (committed) {
            EXPECT_EQ(after[n], clean[n]) << run << ": record " << recno << " lost its committed change";
          } else {
            EXPECT_TRUE(written_part_way(after[n], clean[n], before[n]))
                << run << ": record " << recno << " is " << after[n];
          }
        }
        break;
      }
      case Scenario::Pack: {
        if (outcome.packed) {
          EXPECT_EQ(after, clean) << run;
          break;
        }
        // Packing in place moves records forward one by one: when it stops
        // half-way, a record already moved is still at its old place too,
        // and the header keeps the old count. No live record is lost; one
        // cut short may be a mixture of the record moved and the one it
        // was moved over.
        std::set<std::string> live_before;
        for (const std::string& r : before)
          if (r[0] == ' ') live_before.insert(r);
        std::set<std::string> live_after;
        int mixtures = 0;
        for (std::size_t n = 0; n < after.size(); ++n) {
          if (after[n][0] != ' ') continue;
          live_after.insert(after[n]);
          if (live_before.count(after[n]) == 0) ++mixtures;
        }
        for (const std::string& r : live_before) EXPECT_EQ(live_after.count(r), 1u) << run << ": lost " << r;
        EXPECT_LE(mixtures, 1) << run;
        break;
      }
    }
  }

  // What the handler heard: engine errors about the table's files.
  void expect_reported(bool injected, const Outcome& outcome, const std::string& run) {
    if (injected && !outcome.refused) {
      EXPECT_FALSE(handler.errors.empty()) << run << ": the failure was not reported";
    }
    for (const RunError& e : handler.errors) {
      const std::string text = e.description.substr(0, e.description.find(" ("));
      EXPECT_EQ(e.subsystem, "DBF") << run << ": " << e.summary();
      EXPECT_EQ(kEngineTexts.count(text), 1u) << run << ": " << e.summary();
      EXPECT_EQ(kTableFiles.count(e.operation), 1u) << run << ": " << e.summary();
    }
  }

  // The table and its indexes open; the indexes are consistent, at once or
  // after being built anew as the rebuild run builds them.
  // True when the indexes were consistent as the run left them.
  bool expect_table_usable(const std::string& run) {
    std::ostringstream out, err;
    std::vector<std::string> check = {"check", "ruch"};
    for (const auto& [file, key] : kIndexes) check.push_back(file);
    if (run_dbtool(check, out, err) == 0) return true;
    EXPECT_TRUE(err.str().empty()) << run << ": the table or an index does not open: " << err.str();
    ++rebuilt_runs;
    {
      WorkAreas areas(files);
      set_work_areas(&areas);
      DBSELECTAREA(1);
      EXPECT_TRUE(DBUSEAREA("ruch", "ruch", false)) << run;
      for (const auto& [file, key] : kIndexes) EXPECT_TRUE(DBCREATEINDEX(file, key)) << run;
      DBCLOSEALL();
      set_work_areas(nullptr);
    }
    std::ostringstream again, err_again;
    EXPECT_EQ(run_dbtool(check, again, err_again), 0)
        << run << ": still inconsistent after the rebuild:\n"
        << again.str() << err_again.str() << "before it:\n"
        << out.str();
    return false;
  }

  // One run: fresh files, the operation over `fs`, the checks.
  void run_and_check(FileSystem& fs, bool& injected, const std::function<bool()>& fired,
                     const std::vector<std::string>& clean, const std::string& run) {
    fresh_files();
    handler.errors.clear();
    const Outcome outcome = operate(fs);
    any_fault = false;
    injected = fired();
    any_fault = any_fault || injected;
    if (!any_fault) {
      EXPECT_TRUE(handler.errors.empty()) << run;
      EXPECT_EQ(outcome.packed || !outcome.committed.empty(), true) << run;
    }
    const std::vector<std::string> after = record_bytes();
    expect_committed_kept(outcome, clean, after, run);
    const bool consistent = expect_table_usable(run);
    // A transfer cut short that the engine simply continues (a short read
    // taken as the end of a block, then the rest read) is no failure: the
    // operation did all it should.
    const bool whole = after == clean && consistent;
    expect_reported(injected && !whole, outcome, run);
  }
};

TEST_P(EngineFaults, EveryFileOperationFailingInTurnLosesNothingCommitted) {
  fresh_files();
  const Outcome whole = operate(files);
  ASSERT_TRUE(handler.errors.empty());
  const std::vector<std::string> clean = record_bytes();
  FaultFileSystem faulty(files, budget);
  for (const FaultMode& mode : kFaultModes) {
    rebuilt_runs = 0;
    const std::uint64_t runs = testing::walk_faults([&](std::uint64_t n) {
      bool injected = false;
      const std::string run = std::string(name_of(GetParam())) + ", operation " + std::to_string(n) + " failing " +
                              mode.name;
      std::string struck;
      bool fired_at_all = false;
      budget.arm_at(n, mode.persistent, mode.transfer);
      run_and_check(faulty, injected, [&] {
        const bool fired = fired_at_all = any_fault = budget.fired();
        struck = budget.first_strike();
        budget.disarm();
        // Releasing a record or header lock is not checked by the engine:
        // the lock stays held until the table is closed, which releases
        // every lock of the file. Such a run must still keep everything.
        return fired && !(mode.persistent == FaultBudget::Once && struck.rfind("unlock", 0) == 0);
      }, clean, run);
      if (HasFailure()) ADD_FAILURE() << "first fault: " << struck;
      return fired_at_all && !HasFailure();
    });
    std::printf("%s, failing %s: %llu runs with a fault, %u needed the index rebuild\n", name_of(GetParam()),
                mode.name, static_cast<unsigned long long>(runs), rebuilt_runs);
    if (HasFailure()) return;
  }
  EXPECT_FALSE(whole.committed.empty() && !whole.packed);
}

TEST_P(EngineFaults, AFullDiskLosesNothingCommitted) {
  fresh_files();
  operate(files);
  const std::vector<std::string> clean = record_bytes();
  DiskFullFileSystem full(files, space);
  // The step: some 40 runs over what a whole operation takes.
  fresh_files();
  space = DiskSpace{1u << 30};
  operate(full);
  const std::uint64_t needed = space.taken;
  const std::uint64_t step = std::max<std::uint64_t>(1, needed / 40);
  rebuilt_runs = 0;
  const std::uint64_t runs = testing::walk_disk_space(step, [&](std::uint64_t free) {
    bool injected = false;
    const std::string run = std::string(name_of(GetParam())) + ", " + std::to_string(free) + " bytes free";
    space = DiskSpace{free};
    run_and_check(full, injected, [&] { return space.ran_out(); }, clean, run);
    return injected && !HasFailure();
  });
  std::printf("%s: %llu runs with the disk full (%llu bytes needed, step %llu), %u needed the index rebuild\n",
              name_of(GetParam()), static_cast<unsigned long long>(runs), static_cast<unsigned long long>(needed),
              static_cast<unsigned long long>(step), rebuilt_runs);
}

std::string scenario_name(const ::testing::TestParamInfo<Scenario>& param) {
  switch (param.param) {
    case Scenario::SharedAppend: return "SharedAppendWithThreeIndexes";
    case Scenario::KeyMove: return "ChangeThatMovesEveryKey";
    case Scenario::Pack: return "Pack";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Operations, EngineFaults,
                         ::testing::Values(Scenario::SharedAppend, Scenario::KeyMove, Scenario::Pack), scenario_name);

}  // namespace
}  // namespace intra
