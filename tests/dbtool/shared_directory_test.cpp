// Several Linux user accounts on one database directory, set up as
// docs/deployment.md says: a common group, the setgid bit on the
// directory, umask 002. A second account opens, appends to, packs and
// re-indexes the tables and indexes the first one created; both run the
// real dbtool. Needs root to create the accounts (and removes them again);
// skipped otherwise, saying so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "storage/temp_directory.h"

namespace intra {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kRunLimit{30};

struct Outcome {
  int code = -1;
  std::string out;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program of the system to its end (the accounts' tools); true on exit code 0.
bool run_quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Two user accounts and their group, made for the test and removed after it.
class TestAccounts {
 public:
  TestAccounts() {
    const std::string suffix = std::to_string(::getpid() % 100000);
    group_ = "istg" + suffix;
    first_ = "ista" + suffix;
    second_ = "istb" + suffix;
    remove();  // left by a run that was killed
    made_ = run_quietly("groupadd " + group_) && run_quietly("useradd -M -N -g " + group_ + " -s /bin/false " + first_) &&
            run_quietly("useradd -M -N -g " + group_ + " -s /bin/false " + second_);
  }
  ~TestAccounts() { remove(); }
  void remove() {
    run_quietly("userdel " + first_);
    run_quietly("userdel " + second_);
    run_quietly("groupdel " + group_);
  }
  bool made() const { return made_; }
  const std::string& group() const { return group_; }
  const std::string& first() const { return first_; }
  const std::string& second() const { return second_; }

 private:
  std::string group_, first_, second_;
  bool made_ = false;
};

struct SharedDirectory : ::testing::Test {
  testing::TempDirectory tmp;
  fs::path bin = tmp.path() / "bin";
  fs::path db = tmp.path() / "hurt";
  fs::path capture = tmp.path() / "capture";

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making user accounts needs root";
    fs::create_directories(bin);
    fs::create_directories(capture);
    // The binary where every account may run it.
    fs::copy_file(DBTOOL_PATH, bin / "dbtool");
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  }

  // dbtool ARGS as `user` with `mask`, in the database directory.
  Outcome dbtool_as(const std::string& user, mode_t mask, const std::vector<std::string>& args) {
    const passwd* account = ::getpwnam(user.c_str());
    if (!account) return {-1, "no account " + user};
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    std::vector<std::string> words{(bin / "dbtool").string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const fs::path output = capture / "out";
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
      ::umask(mask);
      if (::initgroups(user.c_str(), gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0 ||
          ::chdir(db.c_str()) != 0)
        ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out);
    Outcome outcome;
    const Clock::time_point deadline = Clock::now() + kRunLimit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return {-1, "dbtool did not end within 30 s"};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = read_file(output);
    return outcome;
  }

  void write_csv(const std::string& name, const std::string& text) {
    const fs::path path = capture / name;
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }

  gid_t group_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
  }
};

TEST_F(SharedDirectory, ASecondAccountAppendsToPacksAndReindexesTheFirstAccountsFiles) {
  TestAccounts accounts;
  ASSERT_TRUE(accounts.made()) << "groupadd/useradd failed";
  const group* common = ::getgrnam(accounts.group().c_str());
  ASSERT_TRUE(common);
  // The directory as deployment sets it up: the group's, group-writable, setgid.
  fs::create_directories(db);
  ASSERT_EQ(::chown(db.c_str(), 0, common->gr_gid), 0);
  ASSERT_EQ(::chmod(db.c_str(), 02775), 0);
  write_csv("first.csv", "INDEKS,NAZWA\nA1,pierwszy\nA2,drugi\n");
  write_csv("second.csv", "INDEKS,NAZWA\nB1,trzeci\n");
  const std::string first_csv = (capture / "first.csv").string(), second_csv = (capture / "second.csv").string();

  const std::string& a = accounts.first();
  Outcome o = dbtool_as(a, 002, {"create", "kart,INDEKS,C,8,0,NAZWA,C,20,0"});
  ASSERT_EQ(o.code, 0) << o.out;
  ASSERT_EQ(dbtool_as(a, 002, {"import", "kart", first_csv}).code, 0);
  ASSERT_EQ(dbtool_as(a, 002, {"index", "kart", "kart1", "INDEKS"}).code, 0);
  for (const char* file : {"kart.dbf", "kart1.ntx"}) {
    EXPECT_EQ(group_of(db / file), common->gr_gid) << file << ": the setgid directory gives its group";
    EXPECT_NE(fs::status(db / file).permissions() & fs::perms::group_write, fs::perms::none) << file;
  }

  const std::string& b = accounts.second();
  o = dbtool_as(b, 002, {"import", "kart", second_csv});
  EXPECT_EQ(o.code, 0) << o.out;
  o = dbtool_as(b, 002, {"pack", "kart"});
  EXPECT_EQ(o.code, 0) << o.out;
  o = dbtool_as(b, 002, {"index", "kart", "kart1", "INDEKS"});  // put in place of the first account's index
  EXPECT_EQ(o.code, 0) << o.out;
  o = dbtool_as(b, 002, {"check", "kart", "kart1"});
  EXPECT_EQ(o.out, "kart1.ntx: consistent\n");
  o = dbtool_as(a, 002, {"export", "kart"});
  EXPECT_EQ(o.out, "INDEKS,NAZWA\nA1,pierwszy\nA2,drugi\nB1,trzeci\n");
  // And back: the first account works on what the second one wrote.
  EXPECT_EQ(dbtool_as(a, 002, {"index", "kart", "kart1", "INDEKS"}).code, 0);
}

TEST_F(SharedDirectory, WithoutTheGroupSettingsTheSecondAccountIsRefused) {
  // What the settings are for: the first account's umask 022 in a plain
  // directory of its own leaves the second one reading only.
  TestAccounts accounts;
  ASSERT_TRUE(accounts.made()) << "groupadd/useradd failed";
  const passwd* first = ::getpwnam(accounts.first().c_str());
  ASSERT_TRUE(first);
  fs::create_directories(db);
  ASSERT_EQ(::chown(db.c_str(), first->pw_uid, first->pw_gid), 0);
  ASSERT_EQ(::chmod(db.c_str(), 0755), 0);
  write_csv("second.csv", "INDEKS\nB1\n");
  ASSERT_EQ(dbtool_as(accounts.first(), 022, {"create", "kart,INDEKS,C,8,0"}).code, 0);
  EXPECT_EQ(dbtool_as(accounts.second(), 002, {"export", "kart"}).code, 0);
  const Outcome o = dbtool_as(accounts.second(), 002, {"import", "kart", (capture / "second.csv").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("kart.dbf"), std::string::npos) << o.out;
}

}  // namespace
}  // namespace intra
