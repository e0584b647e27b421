// Stations killed at random moments. Two stations, each this binary run
// again as a process of its own, work on one table with three indexes in
// shared use: one appends records and changes records it appended before
// (moving their keys), noting in a side file, forced to disk, every record
// and change once it is committed; the other appends and changes records of
// its own. The first is killed with SIGKILL after a random time (from a
// seeded generator), whatever it is doing: between a record write and its
// keys, between two pages of a split, holding the append lock. The second
// goes on working on what the first left behind, then ends normally.
// Afterwards:
//   - every record and change the killed station noted is in the table
//     (a change it had not yet noted may be there too);
//   - the other station's records are all there, with their last values;
//   - the records of earlier rounds are untouched;
//   - the table and its indexes open;
//   - after the rebuild a lone start makes (every index built anew), every
//     index is consistent (dbtool check).
// Rounds repeat until the time budget is spent; the number of kill points
// exercised is printed.
//
// The binary is its own station: "--station killer|worker DIR ROUND SEED
// SIDEFILE" runs one station instead of the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dbtool/dbtool.h"
#include "dbtool/dbtool_fixture.h"
#include "storage/index_list.h"

namespace intra {
namespace {

#ifdef INTRASTAT_CRASH_SECONDS
constexpr int kBudgetSeconds = INTRASTAT_CRASH_SECONDS;
#else
constexpr int kBudgetSeconds = 15;
#endif
constexpr auto kRoundDeadline = std::chrono::seconds(60);  // a station still running then has hung
constexpr int kWorkerAppendsAfterKill = 20;               // on whatever the killed station left
constexpr std::uint32_t kSeedRecords = 200;

const std::vector<FieldSpec> kMovements = {{"INDEKS", 'C', 10, 0}, {"ILOSC", 'N', 9, 2}, {"DATA", 'D', 8, 0}};
const std::vector<std::pair<const char*, const char*>> kIndexes = {
    {"ruch_ind", "INDEKS"}, {"ruch_il", "ILOSC"}, {"ruch_dt", "DTOS(DATA)+INDEKS"}};

// The values of record `i` of a station at its `generation`-th change: the
// number and the date move with every change, so two of its keys leave
// their places in the trees for others.
struct Movement {
  std::string indeks;
  double ilosc;
  Date data;

  static Movement of(char station, int round, std::uint32_t i, int generation) {
    char indeks[16];
    std::snprintf(indeks, sizeof indeks, "%c%03d%06u", station, round % 1000, i);
    const long spread = static_cast<long>((i * 7919u + static_cast<std::uint32_t>(generation) * 104729u) % 200000u);
    const int day = static_cast<int>((i * 37u + static_cast<std::uint32_t>(generation) * 211u) % 2000u);
    return {indeks, static_cast<double>(spread - 100000) / 100.0, Date::from_ymd(2020, 1, 1).plus_days(day)};
  }
};

bool put_movement(Table& table, const Movement& m) {
  return table.put(0, Value(m.indeks)) && table.put(1, Value(m.ilosc)) && table.put(2, Value(m.data));
}

// ---------------------------------------------------------------------------
// The stations

struct OpenStation {
  PosixFileSystem files;
  std::unique_ptr<Table> table;
  std::unique_ptr<IndexList> indexes;

  explicit OpenStation(const std::string& dir) : files(DosPathMapper(dir, DriveMap{std::string(dir) + "/drives", {}})) {
    TableError error;
    table = Table::open(files, "ruch", OpenOptions{true, false}, error);
    if (!table) {
      std::fprintf(stderr, "station: %s\n", error.message().c_str());
      std::exit(2);
    }
    indexes = std::make_unique<IndexList>(*table, "ruch");
    indexes->set_message_sink([](std::string_view) {});
    for (const auto& [name, key] : kIndexes)
      if (!indexes->add(name)) {
        std::fprintf(stderr, "station: %s\n", indexes->error().message().c_str());
        std::exit(2);
      }
  }
  // A new record, waiting while another station holds the append lock.
  bool append() {
    for (int tries = 0; tries < 100000; ++tries) {
      if (table->append()) return true;
      if (table->error().kind != TableErrorKind::AppendLockFailed) return false;
      sched_yield();
    }
    return false;
  }
  bool lock(std::uint32_t recno) {
    for (int tries = 0; tries < 100000; ++tries) {
      if (table->lock_record(recno)) return table->go_to(recno);
      sched_yield();
    }
    return false;
  }
};

// A line in the side file, on disk before the station goes on.
void note(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fsync(fd) != 0) std::exit(3);
}

// Appends and changes until killed. Engine errors (an index another
// station's end left damaged) are not committed work: nothing is noted.
[[noreturn]] void killer_station(const std::string& dir, int round, unsigned seed, const std::string& side) {
  OpenStation s(dir);
  const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) std::exit(2);
  note(fd, "ready");
  std::mt19937 random(seed);
  struct Mine {
    std::uint32_t i, recno;
    int generation;
  };
  std::vector<Mine> mine;  // the records this station committed
  for (std::uint32_t i = 1;; ++i) {
    if (mine.empty() || random() % 10 < 6) {
      if (s.append() && put_movement(*s.table, Movement::of('K', round, i, 0)) && s.table->unlock_all() &&
          s.table->commit()) {
        mine.push_back({i, s.table->recno(), 0});
        note(fd, "A " + std::to_string(i) + " 0");
      } else {
        s.table->unlock_all();
      }
      continue;
    }
    Mine& m = mine[random() % mine.size()];
    if (s.lock(m.recno) && put_movement(*s.table, Movement::of('K', round, m.i, m.generation + 1)) &&
        s.table->unlock_all() && s.table->commit()) {
      ++m.generation;
      note(fd, "C " + std::to_string(m.i) + " " + std::to_string(m.generation));
    } else {
      s.table->unlock_all();
    }
  }
}

// Appends and changes (every third record once more) until told to stop,
// then `kWorkerAppendsAfterKill` more; notes its count and ends.
[[noreturn]] void worker_station(const std::string& dir, int round, const std::string& side) {
  OpenStation s(dir);
  std::ofstream out(side);
  out << "ready" << std::endl;
  std::uint32_t i = 0;
  int after_stop = -1;
  std::uint32_t engine_errors = 0;
  while (after_stop < kWorkerAppendsAfterKill) {
    if (after_stop < 0) {
      pollfd stop{STDIN_FILENO, POLLIN, 0};
      if (poll(&stop, 1, 0) > 0) after_stop = 0;
    }
    if (after_stop >= 0) ++after_stop;
    ++i;
    // The record is written whatever its indexes say: an index error is
    // counted, and the rebuild after the crash puts the indexes right.
    if (!s.append()) {
      std::fprintf(stderr, "worker append %u: %s\n", i, s.table->error().message().c_str());
      std::exit(1);
    }
    if (!put_movement(*s.table, Movement::of('W', round, i, 0))) std::exit(1);
    if (!s.table->unlock_all()) ++engine_errors;
    if (i % 3 == 0) {
      const std::uint32_t recno = s.table->recno();
      if (!s.lock(recno) || !put_movement(*s.table, Movement::of('W', round, i, 1))) std::exit(1);
      if (!s.table->unlock_all()) ++engine_errors;
    }
  }
  if (!s.indexes->close_all()) ++engine_errors;
  if (!s.table->close()) std::exit(1);
  out << "done " << i << " " << engine_errors << std::endl;
  std::exit(0);
}

// ---------------------------------------------------------------------------
// The test

std::string crash_directory_parent() {
  // A memory file system when there is one: the stations force every
  // commit to disk, and a disk would make each round ten times longer.
  if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path().string();
}

struct Child {
  pid_t pid = -1;
  int input = -1;  // the station's standard input
};

Child spawn(const std::vector<std::string>& args) {
  int in[2];
  if (pipe(in) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    close(in[0]);
    close(in[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(in[0]);
  return {pid, in[1]};
}

// Waits for a line "ready" at the start of `file`; false after the deadline.
bool wait_ready(const std::filesystem::path& file, std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(file);
    std::string line;
    if (std::getline(in, line) && line == "ready") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The exit status of `pid`, or -1 when it ran past the deadline (then killed).
int wait_exit(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct RecordValues {
  double ilosc;
  Date data;
  bool operator==(const RecordValues&) const = default;
};

struct CrashedStations : ::testing::Test {
  std::filesystem::path dir;
  VirtualClock clock;
  std::unique_ptr<PosixFileSystem> files;
  std::map<std::string, RecordValues> settled;  // every record of the rounds so far, as it must stay

  void SetUp() override {
    std::string pattern = crash_directory_parent() + "/intrastat-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    files = std::make_unique<PosixFileSystem>(DosPathMapper(dir, DriveMap{dir / "drives", {}}));
    set_run_clock(&clock);
    TableError error;
    ASSERT_TRUE(Table::create(*files, "ruch", kMovements, error)) << error.message();
    auto table = Table::open(*files, "ruch", OpenOptions{false, false}, error);
    ASSERT_TRUE(table) << error.message();
    {
      IndexList indexes(*table, "ruch");
      for (std::uint32_t i = 1; i <= kSeedRecords; ++i) {
        const Movement m = Movement::of('S', 0, i, 0);
        ASSERT_TRUE(table->append() && put_movement(*table, m));
        settled[m.indeks] = {m.ilosc, m.data};
      }
      for (const auto& [name, key] : kIndexes) ASSERT_TRUE(indexes.create(name, key)) << indexes.error().message();
      ASSERT_TRUE(indexes.close_all());
    }
    ASSERT_TRUE(table->close());
  }
  void TearDown() override {
    set_run_clock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  int check_indexes(std::string& report) {
    testing::CurrentDirectory here(dir);
    std::ostringstream out, err;
    std::vector<std::string> args = {"check", "ruch"};
    for (const auto& [name, key] : kIndexes) args.push_back(name);
    const int code = run_dbtool(args, out, err);
    report = out.str() + err.str();
    return code;
  }

  // The rebuild of a lone start: every index built anew over the table.
  void rebuild_indexes() {
    TableError error;
    auto table = Table::open(*files, "ruch", OpenOptions{false, false}, error);
    ASSERT_TRUE(table) << "the table does not open: " << error.message();
    IndexList indexes(*table, "ruch");
    for (const auto& [name, key] : kIndexes) ASSERT_TRUE(indexes.create(name, key)) << indexes.error().message();
    ASSERT_TRUE(indexes.close_all());
    ASSERT_TRUE(table->close());
  }

  // Every record of the table by INDEKS; blank records counted apart.
  std::map<std::string, std::vector<RecordValues>> records(std::uint32_t& blank) {
    std::map<std::string, std::vector<RecordValues>> out;
    TableError error;
    auto table = Table::open(*files, "ruch", OpenOptions{false, true}, error);
    EXPECT_TRUE(table) << "the table does not open: " << error.message();
    if (!table) return out;
    IndexList indexes(*table, "ruch");
    for (const auto& [name, key] : kIndexes) EXPECT_TRUE(indexes.add(name)) << indexes.error().message();
    blank = 0;
    for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
      EXPECT_TRUE(table->go_to(n));
      std::string indeks = table->get(0).text();
      if (indeks.find_first_not_of(' ') == std::string::npos) {
        ++blank;
        continue;
      }
      out[indeks].push_back({table->get(1).number(), table->get(2).date()});
    }
    return out;
  }
};

TEST_F(CrashedStations, KilledStationsLoseNothingTheyCommitted) {
  const unsigned seed = 20240501;
  std::mt19937 random(seed);
  const auto budget_end = std::chrono::steady_clock::now() + std::chrono::seconds(kBudgetSeconds);
  int rounds = 0;
  int inconsistent_after_kill = 0;
  std::uint32_t blank_records = 0, killer_commits = 0, worker_records = 0, worker_engine_errors = 0;
  while (std::chrono::steady_clock::now() < budget_end && !HasFailure()) {
    ++rounds;
    const std::string round = std::to_string(rounds);
    const std::filesystem::path killer_side = dir / ("killer" + round + ".txt");
    const std::filesystem::path worker_side = dir / ("worker" + round + ".txt");
    const auto deadline = std::chrono::steady_clock::now() + kRoundDeadline;
    Child worker = spawn({"stations_crash", "--station", "worker", dir.string(), round, "0", worker_side.string()});
    Child killer = spawn({"stations_crash", "--station", "killer", dir.string(), round,
                          std::to_string(random()), killer_side.string()});
    ASSERT_GT(worker.pid, 0);
    ASSERT_GT(killer.pid, 0);
    const bool ready = wait_ready(worker_side, deadline) && wait_ready(killer_side, deadline);
    // Both are at work; the killed station's end comes at any moment.
    const auto delay = std::chrono::microseconds(2000 + random() % 150000);
    if (ready) std::this_thread::sleep_for(delay);
    kill(killer.pid, SIGKILL);
    int status = 0;
    waitpid(killer.pid, &status, 0);
    close(killer.input);
    EXPECT_TRUE(ready) << "round " << round << ": the stations did not start";
    const bool stopped = write(worker.input, "s", 1) == 1;
    close(worker.input);
    const int worker_exit = wait_exit(worker.pid, deadline);
    ASSERT_TRUE(stopped);
    ASSERT_EQ(worker_exit, 0) << "round " << round << ": the working station did not complete its work";

    // What the stations say they did.
    std::map<std::uint32_t, int> committed;  // killer's record i -> generation noted
    {
      std::ifstream in(killer_side);
      std::string kind;
      while (in >> kind) {
        if (kind == "ready") continue;
        std::uint32_t i = 0;
        int value = 0;
        in >> i >> value;
        if (kind == "A") committed[i] = 0;
        if (kind == "C") committed[i] = value;
      }
    }
    killer_commits += static_cast<std::uint32_t>(committed.size());
    std::uint32_t worker_count = 0, engine_errors = 0;
    {
      std::ifstream in(worker_side);
      std::string word;
      while (in >> word)
        if (word == "done") in >> worker_count >> engine_errors;
    }
    ASSERT_GT(worker_count, 0u) << "round " << round;
    worker_records += worker_count;
    worker_engine_errors += engine_errors;

    std::string report;
    if (check_indexes(report) != 0) ++inconsistent_after_kill;
    ASSERT_NO_FATAL_FAILURE(rebuild_indexes()) << "round " << round;
    ASSERT_EQ(check_indexes(report), 0) << "round " << round << ", killed after " << delay.count()
                                        << " us: inconsistent after the rebuild:\n"
                                        << report;

    std::uint32_t blank = 0;
    const auto found = records(blank);
    blank_records += blank;
    auto one = [&](const std::string& indeks) -> const RecordValues* {
      const auto it = found.find(indeks);
      if (it == found.end()) return nullptr;
      EXPECT_EQ(it->second.size(), 1u) << "round " << round << ": " << indeks << " is in the table more than once";
      return &it->second.front();
    };
    for (const auto& [indeks, values] : settled) {
      const RecordValues* now = one(indeks);
      ASSERT_NE(now, nullptr) << "round " << round << ": " << indeks << " of an earlier round is gone";
      EXPECT_EQ(*now, values) << "round " << round << ": " << indeks << " of an earlier round changed";
    }
    for (const auto& [i, generation] : committed) {
      const Movement noted = Movement::of('K', rounds, i, generation);
      const Movement next = Movement::of('K', rounds, i, generation + 1);
      const RecordValues* now = one(noted.indeks);
      ASSERT_NE(now, nullptr) << "round " << round << ": committed record " << noted.indeks << " is gone";
      EXPECT_TRUE(*now == (RecordValues{noted.ilosc, noted.data}) || *now == (RecordValues{next.ilosc, next.data}))
          << "round " << round << ": committed record " << noted.indeks << " lost its change " << generation;
    }
    for (std::uint32_t i = 1; i <= worker_count; ++i) {
      const Movement last = Movement::of('W', rounds, i, i % 3 == 0 ? 1 : 0);
      const RecordValues* now = one(last.indeks);
      ASSERT_NE(now, nullptr) << "round " << round << ": the working station's " << last.indeks << " is gone";
      EXPECT_EQ(*now, (RecordValues{last.ilosc, last.data})) << "round " << round << ": " << last.indeks;
    }
    // This round's records stay as they are now.
    for (const auto& [indeks, values] : found)
      if (values.size() == 1) settled[indeks] = values.front();
  }
  std::printf("%d kill points in %d s: %u records and changes committed by the killed stations, %u records of the "
              "working stations (%u index errors met after a kill), %u blank records left by appends cut short; "
              "indexes inconsistent after %d kills, consistent after every rebuild\n",
              rounds, kBudgetSeconds, killer_commits, worker_records, worker_engine_errors, blank_records,
              inconsistent_after_kill);
  EXPECT_GE(rounds, 5);
}

}  // namespace
}  // namespace intra

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--station") {
    const std::string role = argv[2];
    const int round = std::atoi(argv[4]);
    if (role == "killer") intra::killer_station(argv[3], round, static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)), argv[6]);
    if (role == "worker") intra::worker_station(argv[3], round, argv[6]);
    return 2;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
