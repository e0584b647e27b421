#pragma once
// The whole program over a temporary database directory holding a demo
// database of the virtual clock's month (12.2026): the real file layer and
// work areas, a virtual terminal with keys typed at virtual times, and a
// scheduled virtual clock so a test can look at the screen at a moment of
// the run. Keys are typed from five virtual minutes on, when the start-up's
// own messages have had their time.
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "database/scheduled_clock.h"
#include "intrastat/demo_database.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/virtual_terminal.h"
#include "storage/table.h"
#include "storage/temp_directory.h"
#include "storage/work_areas.h"

namespace intra::testing {

struct ProgramFixture {
  ScheduledClock clock;
  VirtualTerminal terminal{clock};
  Console con{terminal, clock};
  TempDirectory tmp;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};
  WorkAreas areas{files};
  Clock::Duration typed{std::chrono::minutes(5)};

  explicit ProgramFixture(long lines = 400) {
    set_run_clock(&clock);
    set_console(&con);
    set_file_system(&files);
    set_work_areas(&areas);
    std::string error;
    EXPECT_TRUE(make_demo_database(DemoSettings{12, 2026, lines}, error)) << error;
  }
  ~ProgramFixture() {
    publics().clear();
    set_work_areas(nullptr);
    set_file_system(nullptr);
    set_console(nullptr);
    set_run_clock(nullptr);
  }
  ProgramFixture(const ProgramFixture&) = delete;
  ProgramFixture& operator=(const ProgramFixture&) = delete;

  // Keys typed one after another, 100 ms apart.
  void press(std::initializer_list<int> keys) {
    for (int key : keys) {
      typed += std::chrono::milliseconds(100);
      terminal.type_after(typed - clock.elapsed(), {key});
    }
  }
  void enter(int times) {
    for (int i = 0; i < times; ++i) press({key::kEnter});
  }
  // The field cleared and typed anew.
  void type(const std::string& text) {
    press({key::kHome, key::kCtrlY});
    for (unsigned char c : text) press({c});
    press({key::kEnter});
  }

  std::string bytes(const std::string& name) const {
    std::ifstream in(files.resolve(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The company record's station map as another program reads it.
  std::string station_map() {
    TableError error;
    auto firma = Table::open(files, "firma", OpenOptions{true, true}, error);
    if (!firma || !firma->go_to(1)) return "<no firma: " + error.message() + ">";
    return firma->get(firma->field_index("ST")).text();
  }
  // Writes the company record's station map, as a station that ended
  // without freeing its position leaves it ("0?" + zeros: station 2's mark).
  void write_station_map(const std::string& map) {
    TableError error;
    auto firma = Table::open(files, "firma", OpenOptions{false, false}, error);
    ASSERT_TRUE(firma) << error.message();
    ASSERT_TRUE(firma->go_to(1));
    ASSERT_TRUE(firma->put(firma->field_index("ST"), Value(map)));
    ASSERT_TRUE(firma->close());
  }
};

}  // namespace intra::testing
