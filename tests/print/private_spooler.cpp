#include "private_spooler.h"
#include "storage/program_path.h"
#include "support/daemon_process.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace intra::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the spooler may take to answer after its start, and a job to
// end after it was handed over (a few hundred milliseconds is usual, under
// the sanitizers and a parallel test run too).
constexpr std::chrono::seconds kStartLimit{5};
constexpr std::chrono::seconds kJobLimit{5};
constexpr std::chrono::seconds kStopLimit{3};
constexpr std::chrono::milliseconds kPoll{20};

// The backend every queue of the spooler prints through: run without
// arguments it lists its device; run for a job it appends the job's data
// (the file named as its sixth argument, else its standard input) to the
// file its device URI "capture:/path" names. Mode 0700 makes a spooler
// started by root run it as root rather than as lp, so that it may write
// in the test's directory.
constexpr const char* kCaptureBackend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; fi\n"
    "file=${DEVICE_URI#capture:}\n"
    "if [ $# -ge 6 ]; then cat \"$6\" >> \"$file\"; else cat >> \"$file\"; fi\n";

// A spooler socket path must fit sockaddr_un.
constexpr std::size_t kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;

// The spooler's own helper directory (cups-exec starts every child of it).
std::string find_daemon_directory() {
  for (const char* dir : {"/usr/lib/cups/daemon", "/usr/libexec/cups/daemon", "/usr/local/lib/cups/daemon",
                          "/usr/local/libexec/cups/daemon"})
    if (::access((fs::path(dir) / "cups-exec").c_str(), X_OK) == 0) return dir;
  return "";
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void put_back(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

bool write_file(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return false;
  std::error_code ec;
  fs::permissions(path, mode, ec);
  return !ec;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolResult {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a program with these arguments to its end.
ToolResult run_tool(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  ToolResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got > 0) {
      result.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A new directory for one spooler, short enough for its socket's path.
fs::path make_spooler_directory() {
  for (const fs::path& base : {fs::temp_directory_path(), fs::path("/tmp")}) {
    std::string name = (base / "intrastat-spooler-XXXXXX").string();
    if (name.size() + std::strlen("/socket/cups.sock") > kSocketPathLimit) continue;
    if (::mkdtemp(name.data())) return name;
  }
  return {};
}

const char* job_state_name(int state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return "pending";
    case IPP_JSTATE_HELD:
      return "held";
    case IPP_JSTATE_PROCESSING:
      return "processing";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    case IPP_JSTATE_CANCELED:
      return "canceled";
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_COMPLETED:
      return "completed";
    default:
      return "unknown";
  }
}

}  // namespace

PrivateSpooler::PrivateSpooler() {
  cupsd_ = find_program("cupsd");
  if (cupsd_.empty()) {
    unavailable_ = "cupsd is not installed (Debian package cups-daemon)";
    missing_prerequisite_ = true;
    return;
  }
  for (const char* tool : {"lpadmin", "cupsenable", "cupsdisable", "cupsaccept", "cupsreject"}) {
    if (find_program(tool).empty()) {
      unavailable_ = std::string(tool) + " is not installed (Debian package cups-client)";
      missing_prerequisite_ = true;
      return;
    }
  }
  if (find_daemon_directory().empty()) {
    unavailable_ = "the spooler's cups-exec helper is not installed (Debian package cups-daemon)";
    missing_prerequisite_ = true;
    return;
  }
  if (::geteuid() == 0 && !::getpwnam("lp")) {
    unavailable_ = "there is no user lp for the spooler's children";
    missing_prerequisite_ = true;
    return;
  }
  dir_ = make_spooler_directory();
  if (dir_.empty()) {
    unavailable_ = "cannot make a directory for the spooler under " + fs::temp_directory_path().string();
    return;
  }
  socket_ = dir_ / "socket" / "cups.sock";
  if (!write_configuration()) {
    unavailable_ = "cannot write the spooler's configuration in " + dir_.string();
    return;
  }

  saved_server_ = environment("CUPS_SERVER");
  saved_printer_ = environment("PRINTER");
  saved_lpdest_ = environment("LPDEST");
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  // A user's own default printer would stand before the spooler's.
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  // The CUPS library keeps the server it read first and its connection.
  cupsSetServer(nullptr);
  environment_set_ = true;

  if (launch()) wait_until_answering();
}

PrivateSpooler::~PrivateSpooler() {
  stop_daemon();
  if (environment_set_) {
    put_back("CUPS_SERVER", saved_server_);
    put_back("PRINTER", saved_printer_);
    put_back("LPDEST", saved_lpdest_);
    cupsSetServer(nullptr);
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

bool PrivateSpooler::write_configuration() {
  std::error_code ec;
  for (const char* sub : {"root", "bin/backend", "spool/tmp", "cache", "state", "log", "socket", "capture"})
    if (fs::create_directories(dir_ / sub, ec); ec) return false;
  // The socket's directory open to every user, as the spooler's children
  // and other users' tools need to reach it.
  fs::permissions(dir_ / "socket", fs::perms::all | fs::perms::sticky_bit, ec);
  fs::create_directory_symlink(find_daemon_directory(), dir_ / "bin" / "daemon", ec);
  if (ec) return false;

  std::string user = "lp", user_group = "lp", system_group = "root";
  if (::geteuid() != 0) {
    // Not root: the spooler and its children run as this user.
    const passwd* me = ::getpwuid(::geteuid());
    const group* mine = ::getgrgid(::getegid());
    if (!me || !mine) return false;
    user = me->pw_name;
    user_group = system_group = mine->gr_name;
  }
  const std::string d = dir_.string();
  std::string files;
  for (const std::string& line :
       {"User " + user, "Group " + user_group, "SystemGroup " + system_group, "ServerRoot " + d + "/root",
        "ServerBin " + d + "/bin", "RequestRoot " + d + "/spool", "TempDir " + d + "/spool/tmp",
        "CacheDir " + d + "/cache", "StateDir " + d + "/state", "ErrorLog " + d + "/log/error_log",
        "AccessLog " + d + "/log/access_log", "PageLog " + d + "/log/page_log", "Printcap " + d + "/state/printcap"})
    files += line + "\n";
  // Every request allowed: the socket is the test's own.
  const std::string server = "Listen " + socket_.string() +
                             "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultShared No\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  const auto config = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  return write_file(dir_ / "root" / "cups-files.conf", files, config) &&
         write_file(dir_ / "root" / "cupsd.conf", server, config) &&
         write_file(dir_ / "bin" / "backend" / "capture", kCaptureBackend, fs::perms::owner_all);
}

bool PrivateSpooler::launch() {
  std::vector<std::string> words{
      cupsd_, "-f", "-c", (dir_ / "root" / "cupsd.conf").string(), "-s", (dir_ / "root" / "cups-files.conf").string()};
  const std::string output = (dir_ / "log" / "cupsd.out").string();
  std::string why;
  const pid_t child = testing_support::start_daemon(words, output, why);
  if (child < 0) {
    unavailable_ = "cannot start cupsd: " + why;
    return false;
  }
  pid_ = child;
  return true;
}

bool PrivateSpooler::wait_until_answering() {
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      unavailable_ = "cupsd ended at its start (" +
                     (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status))) +
                     "):\n" + log_tail();
      // Only root can run the spooler as its own user for the children.
      missing_prerequisite_ = ::geteuid() != 0;
      return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered =
        probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (answered) return true;
    if (Clock::now() >= deadline) {
      unavailable_ = "cupsd did not answer on " + socket_.string() + " within " + std::to_string(kStartLimit.count()) +
                     " s:\n" + log_tail();
      stop_daemon();
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void PrivateSpooler::stop_daemon() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  const Clock::time_point deadline = Clock::now() + kStopLimit;
  // Its end is waited for without reaping it, so that its process id, and
  // with it the group's, cannot be given to another process before the
  // rest of the group (a backend mid-job) is ended too.
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid_) break;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string PrivateSpooler::log_tail() const {
  std::string text = read_file(dir_ / "log" / "cupsd.out") + read_file(dir_ / "log" / "error_log");
  constexpr std::size_t kShown = 3000;
  if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
  return text;
}

bool PrivateSpooler::admin(const std::string& program, const std::vector<std::string>& arguments) {
  if (pid_ <= 0) {
    error_ = "the spooler is not running: " + unavailable_;
    return false;
  }
  std::vector<std::string> words{"-h", socket_.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const ToolResult result = run_tool(find_program(program), words);
  if (result.status == 0) return true;
  error_ = program + " failed (status " + std::to_string(result.status) + "): " + result.output;
  return false;
}

bool PrivateSpooler::add_printer(const std::string& name) {
  return admin("lpadmin", {"-p", name, "-v", "capture:" + capture_file(name).string(), "-E"});
}

bool PrivateSpooler::set_default(const std::string& name) { return admin("lpadmin", {"-d", name}); }
bool PrivateSpooler::stop(const std::string& name) { return admin("cupsdisable", {name}); }
bool PrivateSpooler::start(const std::string& name) { return admin("cupsenable", {name}); }
bool PrivateSpooler::reject(const std::string& name) { return admin("cupsreject", {name}); }
bool PrivateSpooler::accept(const std::string& name) { return admin("cupsaccept", {name}); }

fs::path PrivateSpooler::capture_file(const std::string& name) const { return dir_ / "capture" / (name + ".out"); }

std::string PrivateSpooler::captured(const std::string& name) const { return read_file(capture_file(name)); }

int PrivateSpooler::job_count() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

bool PrivateSpooler::wait_for_jobs(int count) {
  const Clock::time_point deadline = Clock::now() + kJobLimit;
  for (;;) {
    cups_job_t* jobs = nullptr;
    const int got = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::string seen;
    int ended = 0;
    bool all_completed = true;
    for (int i = 0; i < got; ++i) {
      seen += " job " + std::to_string(jobs[i].id) + " on " + jobs[i].dest + ": " + job_state_name(jobs[i].state) + ";";
      // A stopped job waits for someone; here nobody comes.
      if (jobs[i].state >= IPP_JSTATE_STOPPED) ++ended;
      if (jobs[i].state != IPP_JSTATE_COMPLETED) all_completed = false;
    }
    cupsFreeJobs(got, jobs);
    if (got >= count && ended == got) {
      if (got == count && all_completed) return true;
      error_ = "expected " + std::to_string(count) + " completed jobs, the spooler has" + seen + "\n" + log_tail();
      return false;
    }
    if (Clock::now() >= deadline) {
      error_ = "the jobs did not end within " + std::to_string(kJobLimit.count()) +
               " s:" + (seen.empty() ? std::string(" no job") : seen) + "\n" + log_tail();
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace intra::testing
