/*
 * Runs a private smbd and a Python SMB client as child processes for tests. PrivateSmbd makes a
 * temporary directory, picks a free loopback port, writes smb.conf there and points
 * INTRASTAT_SMB_CONF at it. It then starts smbd and polls until the port accepts connections and
 * the pid file exists, trying up to three ports. Its destructor stops the process group, restores
 * the variable and removes the directory. SmbClient runs smb_client.py over two pipes, waits for a
 * "ready" line and then trades one command line for one answer line, keeping partial reads in
 * buffered_; failures of either class leave a reason in unavailable_.
 */
#include "private_smbd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "support/source_tree.h"
#include "storage/program_path.h"
#include "support/daemon_process.h"

namespace intra::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// smbd answers within a second of its start, also under the sanitizers.
constexpr std::chrono::seconds kStartLimit{10};
// Time SIGTERM is given to end the group before SIGKILL follows.
constexpr std::chrono::seconds kStopLimit{3};
// Bound on each wait in read_line for one answer line of the client.
constexpr std::chrono::seconds kAnswerLimit{10};
// Interval between checks in every polled wait.
constexpr std::chrono::milliseconds kPoll{20};
constexpr const char* kPython = "/usr/bin/python3";

// A port nobody listens on now (the kernel's choice of a free one).
int free_loopback_port() {
  // Binding to port 0 lets the kernel pick a free port, read back with getsockname. The socket is
  // closed at once, so the port is only likely to be free when smbd binds it. Returns 0 on any
  // failure, which the constructor treats as an error.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(s);
  return port;
}

bool answers_on(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

// Ends a child's whole process group: politely, then for sure.
void stop_group(pid_t& pid) {
  // pid_ is set to -1 after a stop or a failed start, so a second call does nothing.
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  const Clock::time_point deadline = Clock::now() + kStopLimit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(kPoll);
  ::kill(-pid, SIGKILL);
  // After SIGKILL to the group, a blocking waitpid reaps the child, retried only when a signal
  // interrupts it, so no zombie is left.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

}  // namespace

PrivateSmbd::PrivateSmbd(const fs::path& shared_directory) {
  smbd_ = find_program("smbd");
  // Both programs must be present; missing_prerequisite lets the caller skip the test instead of
  // failing it.
  if (smbd_.empty() || find_program("smbstatus").empty()) {
    unavailable_ = "smbd or smbstatus is not installed (Debian packages samba, samba-common-bin)";
    missing_prerequisite_ = true;
    return;
  }
  if (::geteuid() != 0) {
    unavailable_ = "smbd runs only as root (it becomes the share's user itself)";
    missing_prerequisite_ = true;
    return;
  }
  // mkdtemp replaces the XXXXXX in place, so name becomes the path of the directory it made.
  std::string name = (fs::temp_directory_path() / "intrastat-smbd-XXXXXX").string();
  if (!::mkdtemp(name.data())) {
    unavailable_ = "cannot make a directory for smbd";
    return;
  }
  dir_ = name;
  // Readable by every user, as /etc/samba is: a test may ask as another one.
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, ec);
  // The earlier value is kept so the destructor can put it back.
  const char* old = std::getenv("INTRASTAT_SMB_CONF");
  if (old) saved_conf_ = old;
  // The port was free when it was chosen; a test running beside this one
  // may take it first, so a start that fails is tried on another port.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt clears the reason the failed one left; if all three fail, the last reason
    // stays.
    unavailable_.clear();
    port_ = free_loopback_port();
    // Failing to get a port or to write the file ends all attempts at once, unlike a failed
    // launch, which moves on to the next port.
    if (port_ == 0 || !write_configuration(shared_directory)) {
      unavailable_ = "cannot write the configuration of smbd in " + dir_.string();
      return;
    }
    ::setenv("INTRASTAT_SMB_CONF", dir_config_.c_str(), 1);
    environment_set_ = true;
    if (launch() && wait_until_answering()) return;
  }
}

PrivateSmbd::~PrivateSmbd() {
  // Stops the server before the directory it works in is removed.
  stop();
  if (environment_set_) {
    // With no earlier value the variable is removed rather than left pointing at the deleted file.
    if (saved_conf_)
      ::setenv("INTRASTAT_SMB_CONF", saved_conf_->c_str(), 1);
    else
      ::unsetenv("INTRASTAT_SMB_CONF");
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

bool PrivateSmbd::write_configuration(const fs::path& shared_directory) {
  std::error_code ec;
  // Directories for smbd's state, private files and log, all under dir_.
  for (const char* sub : {"state", "private", "log"})
    if (fs::create_directories(dir_ / sub, ec); ec) return false;
  const std::string d = dir_.string();
  std::ostringstream conf;
  conf << "[global]\n"
       << "  netbios name = INTRATEST\n"
       << "  server role = standalone server\n"
       << "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n"
       << "  smb ports = " << port_ << "\n  disable netbios = yes\n"
       << "  server min protocol = SMB2_02\n"
       << "  map to guest = Bad User\n  guest account = root\n"
       << "  lock directory = " << d << "/state\n  state directory = " << d << "/state\n"
       << "  cache directory = " << d << "/state\n  pid directory = " << d << "/state\n"
       << "  private dir = " << d << "/private\n"
       << "  log file = " << d << "/log/smbd.log\n  max log size = 1000\n"
       << "  load printers = no\n  printing = bsd\n  printcap name = /dev/null\n  disable spoolss = yes\n"
       // What deployment asks of a share of the database: no client caches
       // the tables, and every client's byte-range lock is a lock on the
       // file here that this program's locks meet.
       << "  oplocks = no\n  level2 oplocks = no\n  kernel oplocks = no\n"
       << "  posix locking = yes\n  strict locking = yes\n"
       << "[" << kShare << "]\n"
       << "  path = " << shared_directory.string() << "\n"
       << "  guest ok = yes\n  guest only = yes\n  read only = no\n  force user = root\n";
  dir_config_ = dir_ / "smb.conf";
  std::ofstream out(dir_config_);
  out << conf.str();
  out.close();
  // Success is read from the stream state after close, so a failed write or flush returns false.
  return static_cast<bool>(out);
}

bool PrivateSmbd::launch() {
  // --foreground keeps smbd as the child whose pid is waited on and signalled; its output goes to
  // log/smbd.out, which log_tail reads.
  std::vector<std::string> words{smbd_, "-s", dir_config_.string(), "--foreground", "--no-process-group",
                                 "--debug-stdout", "-d1"};
  const std::string output = (dir_ / "log" / "smbd.out").string();
  std::string why;
  const pid_t child = testing_support::start_daemon(words, output, why);
  if (child < 0) {
    unavailable_ = "cannot start smbd: " + why;
    return false;
  }
  pid_ = child;
  return true;
}

// Each poll first checks whether smbd has already exited, reaping it and reporting its log.
// Otherwise success needs both an accepted connection and smbd.pid in the state directory. Past
// kStartLimit the server is stopped and false returned, so the constructor tries another port.
bool PrivateSmbd::wait_until_answering() {
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      unavailable_ = "smbd ended at its start:\n" + log_tail();
      return false;
    }
    if (answers_on(port_) && fs::exists(dir_ / "state" / "smbd.pid")) return true;
    if (Clock::now() > deadline) {
      unavailable_ = "smbd did not answer on port " + std::to_string(port_) + ":\n" + log_tail();
      stop();
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void PrivateSmbd::stop() { stop_group(pid_); }

std::string PrivateSmbd::log_tail() const {
  std::string text;
  for (const char* name : {"smbd.out", "smbd.log"}) {
    std::ifstream in(dir_ / "log" / name);
    text += std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Keeps only the last 3000 characters of the two logs joined: 5000 characters give characters
  // 2000 to 4999.
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

SmbClient::SmbClient(const PrivateSmbd& server) {
  // A nonzero status from system means python3 could not import impacket, which counts as a
  // missing prerequisite.
  if (::access(kPython, X_OK) != 0 || std::system("/usr/bin/python3 -c 'import impacket.smbconnection' 2>/dev/null") != 0) {
    unavailable_ = "the SMB client needs /usr/bin/python3 with python3-impacket";
    missing_prerequisite_ = true;
    return;
  }
  const std::string script = (testing_support::tests_source_dir() / "session" / "smb_client.py").string();
  std::vector<std::string> words{kPython, script, std::to_string(server.port()), PrivateSmbd::kShare};
  std::vector<char*> argv;
  // argv points into the strings of words, which stays alive through execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int in[2], out[2];
  // O_CLOEXEC keeps the pipes out of other children; dup2 in the child makes copies without that
  // flag, so the client keeps its standard streams.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    unavailable_ = "no pipe for the SMB client";
    return;
  }
  const pid_t child = ::fork();
  // The child leads its own process group and is killed by the kernel if this process dies; stderr
  // also goes into the pipe, so error text arrives as answer lines.
  if (child == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The parent closes the child's ends first, so end-of-file on from_ means the client has exited.
  to_ = in[1];
  from_ = out[0];
  pid_ = child;
  // The pipe ends are stored before this check, so the destructor closes them even after a failed
  // fork.
  if (child < 0) {
    unavailable_ = "cannot start the SMB client";
    return;
  }
  ::setpgid(child, child);
  const std::string first = read_line();
  // Any text already buffered after the first line is added to the reason.
  if (first != "ready") unavailable_ = "the SMB client did not connect: " + first + buffered_;
}

SmbClient::~SmbClient() {
  if (to_ >= 0) {
    // quit goes only to a client that connected; its answer is read but waits no longer than
    // kAnswerLimit.
    if (pid_ > 0 && unavailable_.empty()) send("quit");
    ::close(to_);
  }
  if (from_ >= 0) ::close(from_);
  stop_group(pid_);
}

std::string SmbClient::send(const std::string& command) {
  const std::string line = command + "\n";
  // A short or failed write returns "gone" without trying to read.
  if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "gone";
  return read_line();
}

std::string SmbClient::read_line() {
  const Clock::time_point deadline = Clock::now() + kAnswerLimit;
  for (;;) {
    // A complete line already buffered is returned before reading more, so lines that come in one
    // read are handed out one per call.
    const auto end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    // The time left is computed again each round, so the whole wait stays within kAnswerLimit
    // however many partial reads arrive.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return "timeout";
    pollfd p{from_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    // A poll interrupted by a signal is retried with the time left.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "timeout";
    char buffer[4096];
    const ssize_t got = ::read(from_, buffer, sizeof buffer);
    // A read of 0 is end-of-file: the client closed its output.
    if (got <= 0) return "gone";
    buffered_.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace intra::testing
