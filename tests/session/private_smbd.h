#pragma once
// A Samba server of the test's own: smbd started as a child process with a
// private configuration, state and log directory, listening on 127.0.0.1
// at a free unprivileged port, with one guest share "hurt" of the test's
// database directory, set up as deployment asks (oplocks off, POSIX
// locking, strict locking). While it runs, INTRASTAT_SMB_CONF names its
// configuration for this process, so the program's Samba check asks this
// server; the earlier value comes back when it goes.
//
//   PrivateSmbd smbd(database_directory);
//   if (smbd.missing_prerequisite()) GTEST_SKIP() << smbd.unavailable();
//   ASSERT_TRUE(smbd.unavailable().empty()) << smbd.unavailable();
//   SmbClient client(smbd);                  // a client of the share
//   ASSERT_EQ(client.send("open firma.dbf"), "opened");
//
// smbd runs as root (it switches to the share's user itself): for another
// user the server is a missing prerequisite, and so are smbd, smbstatus
// and, for the client, /usr/bin/python3 with python3-impacket. Every wait
// is polled and bounded by a few seconds; the server is stopped with its
// whole process group when the object goes, and by the kernel should the
// test process die first.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace intra::testing {

class PrivateSmbd {
 public:
  explicit PrivateSmbd(const std::filesystem::path& shared_directory);
  ~PrivateSmbd();
  PrivateSmbd(const PrivateSmbd&) = delete;
  PrivateSmbd& operator=(const PrivateSmbd&) = delete;

  // Why there is no server (empty when it runs).
  const std::string& unavailable() const { return unavailable_; }
  bool missing_prerequisite() const { return missing_prerequisite_; }

  int port() const { return port_; }
  const std::filesystem::path& config() const { return dir_config_; }
  static constexpr const char* kShare = "hurt";
  std::string log_tail() const;

 private:
  bool write_configuration(const std::filesystem::path& shared_directory);
  bool launch();
  bool wait_until_answering();
  void stop();

  std::filesystem::path dir_;
  std::filesystem::path dir_config_;
  std::string smbd_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::optional<std::string> saved_conf_;
  bool environment_set_ = false;
  std::string unavailable_;
  bool missing_prerequisite_ = false;
};

// A client of the server's share: the test's smb_client.py (python3-impacket)
// in a child process, one command and one answer line at a time.
class SmbClient {
 public:
  explicit SmbClient(const PrivateSmbd& server);
  ~SmbClient();
  SmbClient(const SmbClient&) = delete;
  SmbClient& operator=(const SmbClient&) = delete;

  // Empty when the client is connected; else why not.
  const std::string& unavailable() const { return unavailable_; }
  bool missing_prerequisite() const { return missing_prerequisite_; }
  // Sends one command line; its answer, or "timeout"/"gone" when none came
  // within a few seconds.
  std::string send(const std::string& command);

 private:
  std::string read_line();

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffered_;
  std::string unavailable_;
  bool missing_prerequisite_ = false;
};

}  // namespace intra::testing
