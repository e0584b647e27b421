// The workstation binary started in a real terminal (a private tmux
// server) on the directory a private Samba server shares, while a client
// of the share, as a station of the main program on a Windows computer,
// holds firma.dbf open: the program is not alone, takes station 2 and
// rebuilds nothing; Esc ends it and frees the station again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "private_smbd.h"
#include "storage/table.h"
#include "storage/temp_directory.h"

namespace intra {
namespace {

namespace fs = std::filesystem;
using testing::PrivateSmbd;
using testing::SmbClient;

// Bound on each wait_for for text to appear on the program's screen.
constexpr std::chrono::seconds kScreenLimit{20};

// Wraps a string in single quotes for the shell, writing each quote inside as '\'' so that it's
// becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command and returns its standard output, or an empty string if popen fails.
std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// A tmux server of the test's own, ended with the object.
class PrivateTmux {
 public:
  // The socket name carries the process id, so test processes running in parallel get separate
  // tmux servers.
  explicit PrivateTmux(const fs::path& dir) : socket_("intrastat-samba-" + std::to_string(::getpid())) {
    // remain-on-exit keeps the pane after the command ends, so the last screen can still be
    // captured.
    conf_ = (dir / "tmux.conf").string();
    std::ofstream(conf_) << "set -g alternate-screen off\nset -g remain-on-exit on\n";
  }
  // Ends the private server with every session in it, and so the program and the trailing sleep.
  ~PrivateTmux() { std::system((tmux() + " kill-server >/dev/null 2>&1").c_str()); }
  std::string tmux() const { return "tmux -L " + socket_ + " -f " + quoted(conf_); }
  bool start(const std::string& command) {
    // A detached session named run with a fixed 80x25 screen, the target of send and screen.
    return std::system((tmux() + " new-session -d -s run -x 80 -y 25 " + quoted(command)).c_str()) == 0;
  }
  std::string screen() const { return output_of(tmux() + " capture-pane -p -t run 2>/dev/null"); }
  // The key goes unquoted, so tmux key names such as Escape are sent as keys.
  void send(const std::string& key) { std::system((tmux() + " send-keys -t run " + key + " >/dev/null 2>&1").c_str()); }
  // Waits until the screen shows `text`; the last screen either way.
  std::string wait_for(const std::string& text) const {
    // Polls every 100 ms; if the text never shows, the last screen is returned after kScreenLimit
    // for the caller's assertion to print.
    const auto deadline = std::chrono::steady_clock::now() + kScreenLimit;
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
      seen = screen();
      if (seen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
  }

 private:
  std::string socket_;
  std::string conf_;
};

std::string station_map(const fs::path& dir) {
  // Opens firma straight from the directory; a failed open or go_to returns the error text in
  // angle brackets, so a failed comparison shows why.
  PosixFileSystem disk{DosPathMapper(dir, DriveMap{dir / "drives", {}})};
  TableError error;
  auto firma = Table::open(disk, "firma", OpenOptions{true, true}, error);
  if (!firma || !firma->go_to(1)) return "<" + error.message() + ">";
  return firma->get(firma->field_index("ST")).text();
}

void set_station_map(const fs::path& dir, const std::string& map) {
  PosixFileSystem disk{DosPathMapper(dir, DriveMap{dir / "drives", {}})};
  TableError error;
  // The ASSERTs return from this void helper at the first failure, and the test goes on to fail
  // later.
  auto firma = Table::open(disk, "firma", OpenOptions{false, false}, error);
  ASSERT_TRUE(firma) << error.message();
  ASSERT_TRUE(firma->go_to(1));
  ASSERT_TRUE(firma->put(firma->field_index("ST"), Value(map)));
  ASSERT_TRUE(firma->close());
}

TEST(SambaProgram, TheWorkstationOnTheSharesDirectoryIsNotAloneBesideAClient) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing::TempDirectory tmp;
  const fs::path db = tmp.path() / "hurt";
  ASSERT_EQ(std::system((quoted(DBTOOL_PATH) + " demo " + quoted(db.string()) + " --lines 20 >/dev/null").c_str()), 0);
  // A '1' at position 1, as a Windows station leaves it, followed by 29 free positions.
  const std::string windows_station = "1" + std::string(29, '0');
  set_station_map(db, windows_station);

  PrivateSmbd smbd(db);
  if (smbd.missing_prerequisite()) GTEST_SKIP() << smbd.unavailable();
  ASSERT_TRUE(smbd.unavailable().empty()) << smbd.unavailable();
  SmbClient client(smbd);
  if (client.missing_prerequisite()) GTEST_SKIP() << client.unavailable();
  ASSERT_TRUE(client.unavailable().empty()) << client.unavailable();
  // Through smbd the client now holds firma.dbf open, which the program's Samba check, pointed at
  // this server by INTRASTAT_SMB_CONF, can see.
  ASSERT_EQ(client.send("open firma.dbf"), "opened");

  PrivateTmux terminal(tmp.path());
  // After the program the shell prints its exit status and sleeps, so the status stays on screen
  // until the tmux server is killed.
  ASSERT_TRUE(terminal.start("cd " + quoted(db.string()) + " && INTRASTAT_DRIVES=" + quoted((tmp.path() / "drives").string()) +
                             " INTRASTAT_SMB_CONF=" + quoted(smbd.config().string()) + " LANG=C.UTF-8 TERM=screen " +
                             quoted(INTRASTAT_PATH) + "; printf 'EXIT=%s' $?; sleep 60"));
  const std::string form = terminal.wait_for("DEKLARACJA INTRASTAT");
  ASSERT_NE(form.find("DEKLARACJA INTRASTAT"), std::string::npos) << form;
  // Station 2 is marked '?' and the client's '1' is untouched: the program found it was not alone.
  EXPECT_EQ(station_map(db), "1?" + std::string(28, '0'));
  EXPECT_FALSE(fs::exists(db / "bledy.txt")) << "the client's station was taken for an abnormal end";

  terminal.send("Escape");
  const std::string end = terminal.wait_for("EXIT=");
  EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
  // After Esc, station 2's mark is gone and the map is exactly as it was set before.
  EXPECT_EQ(station_map(db), windows_station);
}

}  // namespace
}  // namespace intra
