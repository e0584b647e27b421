// A start with "888" on a demo database: the lone station rebuilds every
// index, repairs what there is to repair and opens the tables for work.
// Twice: the second rebuild finds nothing to convert and writes the same
// tables and index files, and every index agrees with its table after each.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "main/main_routine.h"
#include "program_fixture.h"
#include "dbtool/commands.h"

namespace intra {
namespace {

// Every table of the month with its index files, as the opening attaches them.
const std::vector<std::vector<std::string>> kIndexedTables = {
    {"26\\12\\as", "26\\12\\as", "26\\12\\as2"},
    {"26\\12\\zo", "26\\12\\zo", "26\\12\\zo_nip"},
    {"26\\12\\zd", "26\\12\\zd"},
    {"26\\12\\zp", "26\\12\\zp"},
    {"26\\12\\zf", "26\\12\\zf"},
    {"zn", "zn"},
    {"26\\12\\dow", "26\\12\\dow1", "26\\12\\dow2", "26\\12\\dow3"},
    {"26\\12\\dowod", "26\\12\\dowod1", "26\\12\\dowod2"},
    {"26\\12\\fa_N", "26\\12\\fa_N", "26\\12\\fa_N_"},
    {"26\\12\\fa_nx", "26\\12\\fa_nx"},
    {"26\\12\\slow", "26\\12\\slow"},
    {"26\\12\\pk", "26\\12\\pk"},
};

struct RebuildStartTest : ::testing::Test, testing::ProgramFixture {
  // A start whose declaration form is left with Esc.
  int start(std::optional<std::string_view> argument) {
    press({key::kEsc});
    typed += std::chrono::minutes(5);
    return run_program(argument);
  }
  // dbtool check over every index of the month; its report when any
  // index disagrees with its table or its own tree.
  std::string inconsistencies() {
    std::ostringstream report;
    bool consistent = true;
    for (const auto& table : kIndexedTables) {
      std::ostringstream out;
      dbtool::ToolContext context{files, out};
      if (!dbtool::check_command(context, table[0], {table.begin() + 1, table.end()})) {
        consistent = false;
        report << out.str();
      }
    }
    return consistent ? "" : report.str();
  }
  std::map<std::string, std::string> month_files() {
    std::map<std::string, std::string> stored;
    for (const DirectoryEntry& entry : files.list("26\\12\\*.*", false))
      stored[entry.name] = bytes("26\\12\\" + entry.name);
    return stored;
  }
};

TEST_F(RebuildStartTest, TwoRebuildsLeaveTheSameConsistentDatabase) {
  EXPECT_EQ(start("888"), 0);
  EXPECT_EQ(publics().logical("BYLO_INDEKSOWANIE"), true);
  EXPECT_EQ(inconsistencies(), "");
  const auto after_first = month_files();
  EXPECT_GE(after_first.size(), 28u);  // 11 tables and 17 index files at least

  EXPECT_EQ(start("888"), 0);
  EXPECT_EQ(inconsistencies(), "");
  const auto after_second = month_files();
  ASSERT_EQ(after_second.size(), after_first.size());
  for (const auto& [name, content] : after_first) EXPECT_TRUE(after_second.at(name) == content) << name;
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();
}

TEST_F(RebuildStartTest, AStationThatDiedIsReportedAndTheNextLoneStartRebuilds) {
  // A station that ended without freeing its position: its mark stays.
  ASSERT_NO_FATAL_FAILURE(write_station_map("0?" + std::string(28, '0')));
  files.remove("26\\12\\dow2.ntx");  // and an index file lost with it
  std::string report;
  clock.at(std::chrono::seconds(1), [&] { report = con.screen().row_text(20); });
  EXPECT_EQ(start(std::nullopt), 0);
  EXPECT_NE(report.find("? - zle wyszedl z programu"), std::string::npos) << report;
  EXPECT_NE(bytes("bledy.txt").find("?\r\n"), std::string::npos);
  EXPECT_TRUE(files.exists("26\\12\\dow2.ntx"));
  EXPECT_EQ(inconsistencies(), "");
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();
}

}  // namespace
}  // namespace intra
