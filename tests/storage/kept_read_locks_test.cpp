// Index read locks kept over a short run of reads: one lock for many reads
// inside a scope, let go at the scope's end, after its count or time, before
// any write lock of this station and before an error reaches the user; and
// another station's writer getting through while a reader keeps reading.
#include "storage/kept_read_locks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "runtime/run_error.h"
#include "ntx_test_support.h"

namespace intra::testing {
namespace {

constexpr std::uint64_t kReadLockByte = 1'000'000'000ULL;

struct KeptReadLocksTest : NtxTest {
  VirtualClock clock;
  FaultyFileSystem faulty{files};

  KeptReadLocksTest() {
    set_run_clock(&clock);
    set_read_lock_keeping(ReadLockKeeping::standard());
    std::vector<KeyEntry> entries;
    for (std::uint32_t r = 1; r <= 300; ++r) entries.push_back({padded("K" + std::to_string(1000 + r), 10), r});
    build("k", key_definition(10), entries);
  }
  ~KeptReadLocksTest() override {
    set_read_lock_keeping(ReadLockKeeping::standard());
    set_run_clock(nullptr);
  }

  std::unique_ptr<NtxIndex> shared(const std::string& name) {
    auto index = NtxIndex::open(faulty, name, true, false, error);
    EXPECT_TRUE(index) << error.message();
    return index;
  }

  // Whether another station could take the index write lock right now (a
  // second open of the file: its locks conflict with this open's).
  bool writer_could_lock(const std::string& file = "k.ntx") {
    auto other = files.open(file, OpenMode::ReadWrite);
    if (!other || !other->lock(kReadLockByte, 1, true)) return false;
    other->unlock(kReadLockByte, 1);
    return true;
  }

  std::size_t count_of(char kind) const {
    std::size_t n = 0;
    for (const std::string& entry : faulty.switches.lock_log) n += entry[0] == kind ? 1 : 0;
    return n;
  }
};

TEST_F(KeptReadLocksTest, ReadsInAScopeShareOneLockUntilTheScopeEnds) {
  auto index = shared("k");
  {
    KeepReadLocks keep;
    bool found = false;
    ASSERT_TRUE(index->seek("K1100", found));
    EXPECT_TRUE(found);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(index->next());
    EXPECT_EQ(index->current_key(), padded("K1120", 10));
    EXPECT_EQ(faulty.switches.lock_log, (std::vector<std::string>{"S 1000000000+1"}));
    EXPECT_TRUE(index->read_lock_kept());
    EXPECT_FALSE(writer_could_lock());
  }
  EXPECT_EQ(faulty.switches.lock_log, (std::vector<std::string>{"S 1000000000+1", "U 1000000000+1"}));
  EXPECT_FALSE(index->read_lock_kept());
  EXPECT_TRUE(writer_could_lock());

  // Outside a scope every read locks alone again.
  faulty.switches.lock_log.clear();
  ASSERT_TRUE(index->next());
  EXPECT_EQ(faulty.switches.lock_log, (std::vector<std::string>{"S 1000000000+1", "U 1000000000+1"}));
}

TEST_F(KeptReadLocksTest, ExclusiveUseAndSwitchedOffKeepingTakeNoKeptLock) {
  auto exclusive = NtxIndex::open(faulty, "k", false, false, error);
  ASSERT_TRUE(exclusive);
  {
    KeepReadLocks keep;
    ASSERT_TRUE(exclusive->first());
    EXPECT_FALSE(exclusive->read_lock_kept());
    EXPECT_TRUE(faulty.switches.lock_log.empty());
  }
  exclusive.reset();
  set_read_lock_keeping(ReadLockKeeping::off());
  auto index = shared("k");
  KeepReadLocks keep;
  ASSERT_TRUE(index->first());
  ASSERT_TRUE(index->next());
  EXPECT_FALSE(index->read_lock_kept());
  EXPECT_EQ(count_of('S'), 2u);
  EXPECT_EQ(count_of('U'), 2u);
}

// A hold ends at its count or its time; the reads of the pause after it
// lock one at a time, leaving the lock free between them; then a new hold.
struct LimitCase {
  const char* name;
  std::uint32_t reads;
  int hold_ms;
  int advance_ms;  // the clock moved on before read number `reads_before`
  int reads_before;
};

class KeptReadLockLimits : public KeptReadLocksTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(KeptReadLockLimits, AHoldEndsAtItsLimitAndSingleReadsFollowForThePause) {
  const LimitCase c = GetParam();
  ReadLockKeeping limits;
  limits.reads = c.reads;
  limits.hold = std::chrono::milliseconds(c.hold_ms);
  limits.pause = std::chrono::milliseconds(1);
  set_read_lock_keeping(limits);
  auto index = shared("k");
  KeepReadLocks keep;

  ASSERT_TRUE(index->first());
  for (int i = 1; i < c.reads_before; ++i) ASSERT_TRUE(index->next());
  EXPECT_TRUE(index->read_lock_kept());
  EXPECT_EQ(count_of('S'), 1u);
  clock.advance(std::chrono::milliseconds(c.advance_ms));

  // The read past the limit lets the lock go and takes it for itself alone.
  ASSERT_TRUE(index->next());
  EXPECT_FALSE(index->read_lock_kept());
  EXPECT_TRUE(writer_could_lock());
  EXPECT_EQ(count_of('S'), 2u);
  EXPECT_EQ(count_of('U'), 2u);
  // Within the pause: still one lock per read.
  ASSERT_TRUE(index->next());
  EXPECT_FALSE(index->read_lock_kept());
  EXPECT_EQ(count_of('S'), 3u);
  EXPECT_EQ(count_of('U'), 3u);
  // After it a new hold begins.
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(index->next());
  ASSERT_TRUE(index->next());
  EXPECT_TRUE(index->read_lock_kept());
  EXPECT_FALSE(writer_could_lock());
  EXPECT_EQ(count_of('S'), 4u);
  EXPECT_EQ(count_of('U'), 3u);
  // Every read found the next key all the same.
  EXPECT_EQ(index->current_recno(), static_cast<std::uint32_t>(c.reads_before + 4));
}

INSTANTIATE_TEST_SUITE_P(Limits, KeptReadLockLimits,
                         ::testing::Values(LimitCase{"ByCount", 5, 1000, 0, 5},
                                           LimitCase{"ByTime", 10000, 2, 2, 3}),
                         [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

TEST_F(KeptReadLocksTest, AWriteLockOfThisStationLetsEveryKeptLockGoFirst) {
  build("w", key_definition(10), {{padded("A", 10), 1}});
  auto reader = shared("k");
  auto writer = shared("w");
  KeepReadLocks keep;
  ASSERT_TRUE(reader->first());
  ASSERT_TRUE(writer->first());
  EXPECT_TRUE(reader->read_lock_kept());
  EXPECT_TRUE(writer->read_lock_kept());
  faulty.switches.lock_log.clear();

  bool missing = false;
  ASSERT_TRUE(writer->update(std::nullopt, padded("B", 10), 2, missing));
  const std::vector<std::string>& log = faulty.switches.lock_log;
  ASSERT_EQ(log.size(), 4u);  // both kept locks let go, then the write lock taken and let go
  EXPECT_EQ(log[0], "U 1000000000+1");
  EXPECT_EQ(log[1], "U 1000000000+1");
  EXPECT_EQ(log[2], "X 1000000000+1");
  EXPECT_EQ(log[3], "U 1000000000+1");
  EXPECT_FALSE(reader->read_lock_kept());
  EXPECT_FALSE(writer->read_lock_kept());
  EXPECT_TRUE(writer_could_lock("k.ntx"));

  // The same file opened twice in this process: the second open's update
  // does not wait for the first open's kept lock (it would wait for ever).
  auto again = shared("k");
  ASSERT_TRUE(reader->next());
  EXPECT_TRUE(reader->read_lock_kept());
  ASSERT_TRUE(again->update(std::nullopt, padded("K0000", 10), 301, missing));
  ASSERT_TRUE(reader->first());
  EXPECT_EQ(reader->current_recno(), 301u);  // the version told the reader
}

// What the user's error box sees: whether another station could write.
class ProbingHandler final : public RunErrorHandler {
 public:
  explicit ProbingHandler(std::function<bool()> probe) : probe_(std::move(probe)) {}
  ErrorAnswer handle(const RunError&) override {
    writer_could_lock = probe_();
    return ErrorAnswer::Default;
  }
  bool writer_could_lock = false;

 private:
  std::function<bool()> probe_;
};

TEST_F(KeptReadLocksTest, AnErrorLetsTheKeptLocksGoBeforeItReachesTheUser) {
  ProbingHandler handler([&] { return writer_could_lock(); });
  set_run_error_handler(&handler);
  auto index = shared("k");
  {
    KeepReadLocks keep;
    ASSERT_TRUE(index->first());
    ASSERT_FALSE(writer_could_lock());
    RunError e;
    e.description = "Read error";
    EXPECT_EQ(raise_run_error(e), ErrorAnswer::Default);
    EXPECT_TRUE(handler.writer_could_lock);
    EXPECT_FALSE(index->read_lock_kept());
    // Reading goes on after the answer, keeping again.
    ASSERT_TRUE(index->next());
    EXPECT_TRUE(index->read_lock_kept());
  }
  // Outside the scope the handler is reached as before.
  EXPECT_FALSE(static_cast<bool>(before_error_report()));
  set_run_error_handler(nullptr);
}

TEST_F(KeptReadLocksTest, AClosedIndexHoldsNoKeptLock) {
  auto index = shared("k");
  KeepReadLocks keep;
  ASSERT_TRUE(index->first());
  ASSERT_TRUE(index->close());
  EXPECT_TRUE(writer_could_lock());
  index.reset();
  release_kept_read_locks();  // nothing left that points at the closed index
}

// Another station's writer, waiting for the lock (blocking, as the
// protocol has it), gets through while this station reads on without a
// break under the standard limits and the system clock; the reader then
// sees its key. The writer's wait is bounded by a hold and the pause after
// it; the bound here is generous for a loaded machine, a starved writer
// would wait until the reader ends.
TEST_F(KeptReadLocksTest, AnotherStationsWriterGetsThroughWhileReadsGoOn) {
  set_run_clock(nullptr);  // real time decides the holds here
  int started[2];
  int waited[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(waited), 0);
  auto reader = NtxIndex::open(files, "k", true, false, error);
  ASSERT_TRUE(reader);
  KeepReadLocks keep;
  ASSERT_TRUE(reader->first());
  ASSERT_TRUE(reader->read_lock_kept());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto writer = NtxIndex::open(files, "k", true, false, error);
    char token = 'w';
    if (!writer || write(started[1], &token, 1) != 1) _exit(1);
    const auto from = std::chrono::steady_clock::now();
    bool missing = false;
    if (!writer->update(std::nullopt, padded("K0000", 10), 999, missing)) _exit(2);
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from).count();
    if (write(waited[1], &us, sizeof us) != sizeof us) _exit(3);
    _exit(0);
  }
  char token = 0;
  ASSERT_EQ(read(started[0], &token, 1), 1);
  const auto from = std::chrono::steady_clock::now();
  bool seen = false;
  std::uint64_t reads = 0;
  while (!seen && std::chrono::steady_clock::now() - from < std::chrono::seconds(20)) {
    bool found = false;
    ASSERT_TRUE(reader->seek("K0000", found)) << reader->error().message();
    seen = found;
    ++reads;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(seen) << "after " << reads << " reads";
  long long writer_waited_us = -1;
  ASSERT_EQ(read(waited[0], &writer_waited_us, sizeof writer_waited_us), static_cast<ssize_t>(sizeof writer_waited_us));
  EXPECT_LT(writer_waited_us, 2'000'000) << "the writer waited " << writer_waited_us << " us";
  for (int fd : {started[0], started[1], waited[0], waited[1]}) close(fd);
}

}  // namespace
}  // namespace intra::testing
