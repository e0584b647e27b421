// `intrastat declare`: the declaration without the screen gives the screen
// run's file byte for byte on the same database; and, as a process of its
// own without a terminal, its exit codes.
#include "main/declare.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/main_routine.h"
#include "storage/table.h"
#include "program_fixture.h"

namespace intra {
namespace {

using std::chrono::milliseconds;

// The current directory for the time of a scope.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

struct DeclareTest : ::testing::Test, testing::ProgramFixture {
  // The screen run: dispatches to partners within the Union, the rest as
  // the form proposes; Esc leaves the viewer.
  void screen_run() {
    enter(6);
    type("W");
    enter(10);
    type("UE");
    enter(4);
    press({key::kEsc, 'T'});  // the checklist seen, the file written anyway
    typed += milliseconds(600);
    press({key::kEsc});
    ASSERT_EQ(run_program(std::nullopt), 0);
  }
};

TEST_F(DeclareTest, TheFileIsTheScreenRunsByteForByte) {
  screen_run();
  const std::string screen = bytes("intr_W12.xml");
  ASSERT_NE(screen.find("<Towar "), std::string::npos);
  std::filesystem::remove(files.resolve("intr_W12.xml"));

  {
    InDirectory here(tmp.path());
    // The header stored by the screen run (direction UE) is proposed again.
    EXPECT_EQ(run_declare({"--type", "W", "--force"}), exit_code::kDone);
  }
  EXPECT_EQ(bytes("intr_W12.xml"), screen);
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();

  {
    InDirectory here(tmp.path());
    EXPECT_EQ(run_declare({"--type", "W", "--direction", "UE", "--out", "kopia.xml", "--force"}), exit_code::kDone);
  }
  EXPECT_EQ(bytes("kopia.xml"), screen);
}

TEST_F(DeclareTest, ARebuildThatIsDueIsSaidAndNotMade) {
  // A station that ended without freeing its position: a rebuild is due.
  ASSERT_NO_FATAL_FAILURE(write_station_map("0?" + std::string(28, '0')));
  files.remove("26\\12\\dow2.ntx");  // an index lost with it stays lost
  {
    InDirectory here(tmp.path());
    EXPECT_EQ(run_declare({"--type", "W"}), exit_code::kFailed);
  }
  EXPECT_FALSE(files.exists("26\\12\\dow2.ntx"));
  EXPECT_FALSE(files.exists("intr_W12.xml"));
  EXPECT_EQ(station_map().substr(0, 1), "0") << station_map();
}

// The binary, run as a scheduled job runs it: no terminal, TERM unset.
struct Process {
  int exit_code = -1;
  std::string out;
};
// A shell command in `dir`, its output and error output together.
Process run_in(const std::filesystem::path& dir, const std::string& command) {
  Process result;
  FILE* pipe = popen(("cd '" + dir.string() + "' && " + command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.out += buffer;
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
Process run_binary(const std::filesystem::path& dir, const std::string& arguments) {
  return run_in(dir, "env -u TERM '" INTRASTAT_PATH "' " + arguments);
}

TEST_F(DeclareTest, AsAProcessWithoutATerminal) {
  // The demo month's arrivals include a Polish supplier's: blocking, no file.
  const Process blocked = run_binary(tmp.path(), "declare --type P --month 12.26");
  EXPECT_EQ(blocked.exit_code, exit_code::kBlockingFindings) << blocked.out;
  EXPECT_NE(blocked.out.find("BLOKUJACE poz. "), std::string::npos) << blocked.out;
  EXPECT_NE(blocked.out.find(": kraj kontrahenta PL\n"), std::string::npos) << blocked.out;
  EXPECT_FALSE(std::filesystem::exists(files.resolve("intr_P12.xml")));

  const Process done = run_binary(tmp.path(), "declare --type P --month 12.26 --force");
  EXPECT_EQ(done.exit_code, 0) << done.out;
  EXPECT_NE(done.out.find("\nintr_P12.xml: "), std::string::npos) << done.out;
  EXPECT_NE(done.out.find(" pozycji, wartosc "), std::string::npos) << done.out;
  EXPECT_FALSE(bytes("intr_P12.xml").empty());

  for (const char* wrong : {"declare", "declare --type X", "declare --type W --month 13.26", "declare --type W --bad 1",
                           "declare --type W --check --force", "declare --type W --check --merge x"}) {
    EXPECT_EQ(run_binary(tmp.path(), wrong).exit_code, exit_code::kCannotRunHere) << wrong;
  }
  const std::filesystem::path empty = tmp.path() / "pusty";
  std::filesystem::create_directories(empty);
  const Process elsewhere = run_binary(empty, "declare --type W");
  EXPECT_EQ(elsewhere.exit_code, exit_code::kCannotRunHere);
  EXPECT_NE(elsewhere.out.find("nie jest katalogiem bazy danych"), std::string::npos) << elsewhere.out;

  const Process no_merge = run_binary(tmp.path(), "declare --type W --month 12.26 --merge brak");
  EXPECT_EQ(no_merge.exit_code, exit_code::kFailed);
  EXPECT_NE(no_merge.out.find("Brak brak\\intra\\euro_01.dbf"), std::string::npos) << no_merge.out;
}

TEST_F(DeclareTest, CheckWritesNoFileAndChangesNoTable) {
  // A first run leaves the station's tables for the check to keep.
  {
    InDirectory here(tmp.path());
    ASSERT_EQ(run_declare({"--type", "W", "--force"}), exit_code::kDone);
  }
  std::filesystem::remove(files.resolve("intr_W12.xml"));
  const std::vector<std::string> tables = {"rob\\euro01.dbf", "intra\\euro_01.dbf", "intra\\euro_as.dbf",
                                           "intra\\intra.dbf"};
  std::vector<std::string> before;
  for (const std::string& table : tables) before.push_back(bytes(table));

  // The demo month has corrections beyond its sales: blocking findings.
  const Process check = run_binary(tmp.path(), "declare --type W --month 12.26 --check");
  EXPECT_EQ(check.exit_code, exit_code::kBlockingFindings) << check.out;
  EXPECT_NE(check.out.find(": ujemna wartosc (korekta wieksza niz obrot)\n"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("intr_W12.xml"), std::string::npos) << check.out;
  EXPECT_FALSE(std::filesystem::exists(files.resolve("intr_W12.xml")));
  for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(bytes(tables[i]), before[i]) << tables[i];

  // A document kind nobody uses: a nil declaration, said, not blocking;
  // exit 0 and still no file.
  const Process nil = run_binary(tmp.path(), "declare --type P --month 12.26 --kinds ZZ --check");
  EXPECT_EQ(nil.exit_code, exit_code::kDone) << nil.out;
  EXPECT_EQ(nil.out, "OSTRZEZENIE: deklaracja bez pozycji (zerowa)\n");
  EXPECT_FALSE(std::filesystem::exists(files.resolve("intr_P12.xml")));
}

TEST_F(DeclareTest, ExportWritesTheWorkbookOrTheTwoCsvFilesBesideTheFindings) {
  const Process xlsx = run_binary(tmp.path(), "declare --type W --month 12.26 --check --export spis.xlsx");
  EXPECT_EQ(xlsx.exit_code, exit_code::kBlockingFindings) << xlsx.out;
  const std::filesystem::path workbook = tmp.path() / "spis.xlsx";
  ASSERT_TRUE(std::filesystem::exists(workbook));
  const Process sheets = run_in(tmp.path(), "unzip -p spis.xlsx xl/workbook.xml");
  EXPECT_NE(sheets.out.find("<sheet name=\"Pozycje\""), std::string::npos) << sheets.out;
  EXPECT_NE(sheets.out.find("<sheet name=\"Dokumenty\""), std::string::npos) << sheets.out;

  const Process csv = run_binary(tmp.path(), "declare --type W --month 12.26 --force --export spis.csv");
  EXPECT_EQ(csv.exit_code, exit_code::kDone) << csv.out;
  const std::string positions = bytes("spis.csv");
  const std::string lines = bytes("spis-dokumenty.csv");
  EXPECT_EQ(positions.rfind("\"PozId\",\"OpisTowaru\",", 0), 0u) << positions.substr(0, 200);
  EXPECT_EQ(lines.rfind("\"PozId\",\"Rodzaj\",\"Numer\",\"Data\",", 0), 0u) << lines.substr(0, 200);
  // As many position rows as the file has Towar elements.
  const std::string xml = bytes("intr_W12.xml");
  std::size_t towar = 0;
  for (auto at = xml.find("<Towar "); at != std::string::npos; at = xml.find("<Towar ", at + 1)) ++towar;
  std::size_t rows = 0;
  for (auto at = positions.find("\r\n"); at != std::string::npos; at = positions.find("\r\n", at + 1)) ++rows;
  EXPECT_EQ(rows, towar + 1);
  EXPECT_NE(positions.find("ujemna wartosc"), std::string::npos);
}

}  // namespace
}  // namespace intra
