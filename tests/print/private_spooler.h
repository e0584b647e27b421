#pragma once
// A print spooler of the test's own: cupsd started as a child process over
// a private directory (configuration, spool, cache, state, logs and its
// socket), with raw queues whose device is a small backend of the test's
// that appends every job's data to a capture file of the queue. While it
// runs, CUPS_SERVER names its socket for this process (and the tools the
// test runs), so the real printer platform talks to it; the earlier value
// comes back when it goes. Each object is a spooler of its own, so tests
// running at the same time never share queues or jobs.
//
//   PrivateSpooler spooler;
//   if (!spooler.unavailable().empty()) GTEST_SKIP() << spooler.unavailable();
//   ASSERT_TRUE(spooler.add_printer("Biuro")) << spooler.error();
//   ... print ...
//   ASSERT_TRUE(spooler.wait_for_jobs(1)) << spooler.error();
//   EXPECT_EQ(spooler.captured("Biuro"), expected);
//
// The spooler is a real outside process: starting it and its jobs take
// real time, so the waits here are real, polled and bounded by a few
// seconds. The child is stopped with its whole process group when the
// object goes, and the kernel stops it should the test process die first.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace intra::testing {

class PrivateSpooler {
 public:
  PrivateSpooler();
  ~PrivateSpooler();
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  // Why there is no spooler (empty when it runs).
  const std::string& unavailable() const { return unavailable_; }
  // True when the spooler could not start only for want of what it needs
  // (cupsd or the CUPS tools not installed, or a user who may not run a
  // spooler): a test skips then; any other failure to start is a fault.
  bool missing_prerequisite() const { return missing_prerequisite_; }

  // A raw queue `name`, enabled and accepting, whose jobs go to its
  // capture file. False with the reason in error().
  bool add_printer(const std::string& name);
  bool set_default(const std::string& name);
  bool stop(const std::string& name);    // cupsdisable
  bool start(const std::string& name);   // cupsenable
  bool reject(const std::string& name);  // cupsreject
  bool accept(const std::string& name);  // cupsaccept

  // The bytes the device of queue `name` has received, "" before any.
  std::string captured(const std::string& name) const;
  std::filesystem::path capture_file(const std::string& name) const;

  // The jobs the spooler holds, ended or not.
  int job_count();
  // Waits until `count` jobs are there and each has ended; true when every
  // one completed. False with what was seen in error().
  bool wait_for_jobs(int count);

  const std::string& error() const { return error_; }
  const std::filesystem::path& socket() const { return socket_; }

 private:
  bool write_configuration();
  bool launch();
  bool wait_until_answering();
  void stop_daemon();
  std::string log_tail() const;
  bool admin(const std::string& program, const std::vector<std::string>& arguments);

  std::filesystem::path dir_;
  std::filesystem::path socket_;
  std::string cupsd_;
  pid_t pid_ = -1;
  std::optional<std::string> saved_server_;
  std::optional<std::string> saved_printer_;
  std::optional<std::string> saved_lpdest_;
  bool environment_set_ = false;
  std::string unavailable_;
  bool missing_prerequisite_ = false;
  std::string error_;
};

}  // namespace intra::testing
