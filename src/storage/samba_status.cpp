/*
 * Reads smb.conf, finds the share whose path holds a directory, checks smbd's pid file and runs
 * smbstatus to list open files, so that SambaOpenCheck can tell an exclusive table open whether a
 * Samba client holds the file. Parsing (parse_samba_config, parse_smbstatus_open_files,
 * share_holding) works on text and paths only; PosixSambaPlatform does the file and process access
 * behind the SambaPlatform interface. find and use_of walk the same chain of configuration, share,
 * running server and smbstatus answer, stopping at the first step that fails. find records how far
 * it got; use_of turns an unreadable configuration or a failed query into Unknown and every other
 * stop into None. Paths are compared after resolving links and dot components.
 */
#include "storage/samba_status.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/ascii_case.h"
#include "storage/program_path.h"

namespace intra {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultConfig = "/etc/samba/smb.conf";
constexpr const char* kDefaultPidDirectory = "/run/samba";
// smbstatus answers in a fraction of a second; a server so busy that it
// takes longer cannot be asked.
constexpr std::chrono::seconds kSmbstatusLimit{10};

// Strips spaces, tabs and carriage returns at both ends; an all-blank text gives "".
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Samba's key comparison: blanks and case do not count.
std::string key_of(std::string_view key) {
  // " PID Directory" becomes "piddirectory", the form that parse_samba_config compares against.
  std::string out;
  for (char c : key)
    if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// weakly_canonical resolves links and ".." for the part of the path that exists; when it reports
// an error the lexically normalised path is used, so a path that cannot be inspected still
// compares in a tidy form.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : result;
}

// Compares whole path components, so "/srv/data" leads "/srv/data/shop" but not "/srv/database".
// Empty components of the prefix, such as the last one of "/srv/data/", are passed over so a
// trailing separator does not stop a match.
bool leads(const fs::path& prefix, const fs::path& path) {
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
    if (q->empty()) continue;
    if (p == path.end() || *p != *q) return false;
  }
  return true;
}

// One file named twice: the same directory, and names that differ at most
// in letter case (Samba opens the name on disk; the program finds names
// whatever their case).
bool same_file(const fs::path& a, const fs::path& b) {
  // Directories are compared resolved, names through upper_ascii: "/srv/a/Items.dbf" and
  // "/srv/a/ITEMS.DBF" are the same file here.
  return resolved(a.parent_path()) == resolved(b.parent_path()) &&
         upper_ascii(a.filename().string()) == upper_ascii(b.filename().string());
}

// Runs the program to its end within the limit; its standard output, or
// none when it could not run, failed or had to be stopped.
std::optional<std::string> run_for_output(const std::vector<std::string>& words, std::chrono::seconds limit) {
  // The argument vector is built before fork so the child only calls dup2, open, execv and _exit.
  // execv does not search PATH, so words[0] must be the program's full path.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int out[2];
  // With O_CLOEXEC the child's copy of the read end closes at exec, while dup2 gives the write end
  // a new standard-output descriptor without that flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  // Standard input and error go to /dev/null so the program cannot wait for input or write into
  // this process's terminal. A failed exec exits with 127, which the parent reads as failure.
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent closed its own write end above, so reading sees end of file once the child closes
  // its standard output.
  std::string output;
  bool finished = false;
  // One deadline for the whole run, not for each read: the time left is recomputed before every
  // poll.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    // A signal during poll is not a timeout; the loop computes the time left and polls again.
    if (ready < 0 && errno == EINTR) continue;
    // 0 means the deadline passed and a negative result is a poll error; either way the output
    // stays unfinished.
    if (ready <= 0) break;
    char buffer[8192];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      finished = true;
      break;
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  // A program that did not reach end of file is killed, so the waitpid below cannot block past the
  // deadline.
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  // waitpid is retried on EINTR so the child is always reaped.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Output counts only when the pipe reached end of file and the program exited normally with
  // status 0. For example a program killed by the deadline, or one that exits 1, gives none.
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace

// Reads the text line by line: continuation lines are joined, comments and blank lines skipped,
// section names lower-cased ("[Shop]" gives "shop"). In [global] only "pid directory" is kept; in
// other sections each usable "path" line adds a share named after its section.
SambaConfig parse_samba_config(std::string_view text) {
  SambaConfig config;
  std::string section;
  std::istringstream in{std::string(text)};
  std::string line;
  std::string pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line ending in a backslash is held and joined to the next without the backslash: "path =
    // /srv/\" followed by "data" gives "path = /srv/data".
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    const std::string whole = trim(pending + line);
    pending.clear();
    if (whole.empty() || whole[0] == '#' || whole[0] == ';') continue;
    if (whole[0] == '[') {
      const auto close = whole.find(']');
      // A header without "]" leaves the section name empty, and lines under it add no share.
      section = close == std::string::npos ? "" : lower_ascii(trim(whole.substr(1, close - 1)));
      continue;
    }
    const auto equals = whole.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = key_of(whole.substr(0, equals));
    const std::string value = trim(whole.substr(equals + 1));
    if (section == "global") {
      if (key == "piddirectory") config.pid_directory = value;
      continue;
    }
    // Lines before any section header, [homes], empty paths and paths with % substitutions
    // ("/srv/%U") are passed over.
    if (key != "path" || section.empty() || section == "homes" || value.empty() || value.find('%') != std::string::npos)
      continue;
    config.shares.push_back({section, value});
  }
  return config;
}

std::optional<std::vector<fs::path>> parse_smbstatus_open_files(std::string_view json) {
  // Parsing without exceptions: text that is not JSON yields a discarded value rather than a
  // throw.
  const nlohmann::json parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto open_files = parsed.find("open_files");
  if (open_files == parsed.end() || !open_files->is_object()) return std::nullopt;
  std::vector<fs::path> files;
  // service_path "/srv/data" with filename "shop/ITEMS.DBF" gives "/srv/data/shop/ITEMS.DBF"; an
  // entry without both strings falls back to its key.
  for (const auto& [path, open] : open_files->items()) {
    // The key is the full path; service_path and filename say the same.
    if (open.is_object() && open.contains("service_path") && open.contains("filename") &&
        open["service_path"].is_string() && open["filename"].is_string())
      files.push_back(fs::path(open["service_path"].get<std::string>()) / open["filename"].get<std::string>());
    else
      files.emplace_back(path);
  }
  return files;
}

// Shares are tried in configuration order and the first whose resolved path leads the resolved
// directory wins, so for nested shares the one listed earlier is taken.
std::optional<SambaShare> share_holding(const SambaConfig& config, const fs::path& directory) {
  const fs::path dir = resolved(directory);
  for (const SambaShare& share : config.shares)
    if (leads(resolved(share.path), dir)) return share;
  return std::nullopt;
}

PosixSambaPlatform::PosixSambaPlatform() {
  const char* configured = std::getenv("INTRASTAT_SMB_CONF");
  // An empty INTRASTAT_SMB_CONF counts as unset.
  config_path_ = configured && *configured ? configured : kDefaultConfig;
}

bool PosixSambaPlatform::config_exists() const {
  std::error_code ec;
  return fs::exists(config_path_, ec);
}

// Read whole in binary mode; a stream that goes bad while reading gives none rather than part of
// the text.
std::optional<std::string> PosixSambaPlatform::config_text() const {
  std::ifstream in(config_path_, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return std::nullopt;
  return text;
}

// The pid file lies in the configured pid directory, else /run/samba. kill with signal 0 sends
// nothing and only checks the process; EPERM means it exists under another user, which counts as
// running. A missing file, unreadable or non-positive number gives false.
bool PosixSambaPlatform::server_running(const SambaConfig& config) const {
  const fs::path directory = config.pid_directory.empty() ? fs::path(kDefaultPidDirectory) : config.pid_directory;
  std::ifstream in(directory / "smbd.pid");
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<std::string> PosixSambaPlatform::open_files_json() const {
  const std::string program = find_program("smbstatus");
  if (program.empty()) return std::nullopt;
  // "-s" points smbstatus at the same configuration this object reads. No smbstatus found gives
  // none.
  return run_for_output({program, "-s", config_path_.string(), "-L", "--json"}, kSmbstatusLimit);
}

// Each step sets its flag and returns at the first that fails, so the flags tell how far the check
// got. Only files whose resolved parent equals the resolved directory are listed; opens in its
// subdirectories are not.
SambaFinding SambaOpenCheck::find(const fs::path& directory) const {
  SambaFinding finding;
  finding.configured = platform_.config_exists();
  if (!finding.configured) return finding;
  const std::optional<std::string> text = platform_.config_text();
  if (!text) return finding;
  finding.readable = true;
  const SambaConfig config = parse_samba_config(*text);
  finding.share = share_holding(config, directory);
  if (!finding.share) return finding;
  finding.running = platform_.server_running(config);
  if (!finding.running) return finding;
  const std::optional<std::string> json = platform_.open_files_json();
  const auto files = json ? parse_smbstatus_open_files(*json) : std::nullopt;
  if (!files) return finding;
  finding.asked = true;
  const fs::path dir = resolved(directory);
  for (const fs::path& file : *files)
    if (resolved(file.parent_path()) == dir) finding.open_files.push_back(file);
  return finding;
}

ForeignUse SambaOpenCheck::use_of(const fs::path& file) {
  if (!platform_.config_exists()) return ForeignUse::None;
  const std::optional<std::string> text = platform_.config_text();
  // An existing configuration that cannot be read gives Unknown, where find only leaves readable
  // false.
  if (!text) return ForeignUse::Unknown;
  const SambaConfig config = parse_samba_config(*text);
  if (!share_holding(config, file.parent_path()) || !platform_.server_running(config)) return ForeignUse::None;
  const std::optional<std::string> json = platform_.open_files_json();
  const auto files = json ? parse_smbstatus_open_files(*json) : std::nullopt;
  if (!files) return ForeignUse::Unknown;
  for (const fs::path& open : *files)
    if (same_file(open, file)) return ForeignUse::Open;
  return ForeignUse::None;
}

// The text names the first step that failed, in the order find takes them.
std::string describe_samba(const SambaFinding& finding) {
  if (!finding.configured) return "samba: no configuration on this machine";
  if (!finding.readable) return "samba: the configuration cannot be read: exclusive opens refused";
  if (!finding.share) return "samba: the directory lies in no share";
  std::string text = "samba: in share [" + finding.share->name + "] (" + finding.share->path.string() + "), smbd ";
  if (!finding.running) return text + "not running";
  if (!finding.asked) return text + "running, smbstatus cannot be asked: exclusive opens refused";
  text += "running, " + std::to_string(finding.open_files.size()) + " file(s) of this directory open by clients";
  for (const fs::path& file : finding.open_files) text += "\n  open: " + file.filename().string();
  return text;
}

}  // namespace intra
