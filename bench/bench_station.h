#pragma once
// One workstation's run inside a benchmark program: the run's file system
// rooted at a database directory, the work areas, the public variables with
// the start-up's defaults, and a console on a virtual terminal over a
// virtual clock that starts at the real local time (so today's month is the
// demo database's month). Nothing waits: a wait for a key beyond the typed
// script fails at once, every message's pause only moves the console's
// virtual clock, and any run-time error ends the program with its text.
// The run's clock stays the system's, as in the program: what the engine
// measures by it (how long a read lock is kept) is measured in real time.
// Timings are taken with the real clock by the caller.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "runtime/run_error.h"
#include "main/main_routine.h"
#include "main/public_defaults.h"
#include "screen/console.h"
#include "screen/key_names.h"
#include "screen/virtual_terminal.h"
#include "storage/file_system.h"
#include "storage/table_operations.h"
#include "storage/work_areas.h"

namespace intra::bench {

// A run-time error is a failed benchmark, never a question to answer.
class FailingErrorHandler final : public RunErrorHandler {
 public:
  explicit FailingErrorHandler(std::string program) : program_(std::move(program)) {}
  ErrorAnswer handle(const RunError& error) override {
    std::fprintf(stderr, "%s: run-time error: %s\n", program_.c_str(), error.summary().c_str());
    std::exit(1);
  }

 private:
  std::string program_;
};

class BenchStation {
 public:
  BenchStation(const std::filesystem::path& database, const std::string& program)
      : files_(DosPathMapper(database, DriveMap{database / "drives", {}})),
        clock_(SystemClock().local_time()),
        handler_(program) {
    set_file_system(&files_);
    areas_ = std::make_unique<WorkAreas>(files_);
    set_work_areas(areas_.get());
    set_console(&con_);
    set_run_error_handler(&handler_);
    apply_run_settings();
    PublicVariables& vars = publics();
    vars.clear();
    create_public_variables(vars, clock_.local_time());
    vars.set("STACJA", 1);
    vars.set("WWW", "");
    SLOWNIK(vars);
  }
  ~BenchStation() {
    areas_.reset();  // closes every table while the file system is there
    set_work_areas(nullptr);
    set_run_error_handler(nullptr);
    set_console(nullptr);
    set_file_system(nullptr);
  }
  BenchStation(const BenchStation&) = delete;
  BenchStation& operator=(const BenchStation&) = delete;

  PosixFileSystem& files() { return files_; }
  VirtualClock& clock() { return clock_; }
  VirtualTerminal& terminal() { return terminal_; }
  Console& console() { return con_; }

  // Keys typed one after another, 100 ms of the virtual clock apart, from
  // the clock's present time on.
  void type(const std::vector<int>& keys) {
    for (int key : keys) {
      typed_ = std::max(typed_, clock_.elapsed()) + std::chrono::milliseconds(100);
      terminal_.type_after(typed_ - clock_.elapsed(), {key});
    }
  }

 private:
  PosixFileSystem files_;
  VirtualClock clock_;
  VirtualTerminal terminal_{clock_};
  Console con_{terminal_, clock_};
  FailingErrorHandler handler_;
  std::unique_ptr<WorkAreas> areas_;
  Clock::Duration typed_{};
};

// The processor time of this process so far (user and system): beside the
// elapsed time it tells how much of a run waited for the processor or the
// disk on a machine shared with others.
inline double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

inline double seconds_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace intra::bench
