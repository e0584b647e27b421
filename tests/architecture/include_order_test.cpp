// Every library under src/ includes only from itself and the libraries
// below it, in the one order the Layers table of docs/ARCHITECTURE.md gives
// (its Folder column, lowest first). The table is the order: a folder the
// table does not name, or an include reaching upwards, fails with the file,
// the line and the two libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource{INTRASTAT_SOURCE_DIR};

// The folders of the Layers table in the order written: rows of the form
// "| `library` | `src/<folder>/` | ...".
std::vector<std::string> layer_order() {
  std::ifstream doc(kSource / "docs" / "ARCHITECTURE.md");
  std::vector<std::string> order;
  const std::regex row(R"(^\|\s*`[^`]+`\s*\|\s*`src/([a-z_]+)/`\s*\|)");
  bool in_layers = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) in_layers = line == "## Layers";
    std::smatch m;
    if (in_layers && std::regex_search(line, m, row)) order.push_back(m[1]);
  }
  return order;
}

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string from;  // library folder of the file
  std::string to;    // library folder named by the include
};

std::vector<Include> project_includes() {
  std::vector<Include> found;
  const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const fs::path rel = fs::relative(entry.path(), kSource / "src");
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch m;
      if (std::regex_search(line, m, include))
        found.push_back({rel.generic_string(), number, rel.begin()->string(), m[1]});
    }
  }
  return found;
}

TEST(IncludeOrder, TheArchitectureTableNamesEveryLibraryFolderOnce) {
  const auto order = layer_order();
  ASSERT_FALSE(order.empty()) << "no Layers table in docs/ARCHITECTURE.md";
  for (const auto& folder : order) {
    EXPECT_EQ(std::count(order.begin(), order.end(), folder), 1) << folder;
    EXPECT_TRUE(fs::is_directory(kSource / "src" / folder)) << "src/" << folder << " named but missing";
  }
  for (const auto& entry : fs::directory_iterator(kSource / "src")) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().filename().string();
    EXPECT_NE(std::find(order.begin(), order.end(), folder), order.end())
        << "src/" << folder << " is not in the Layers table of docs/ARCHITECTURE.md";
  }
}

TEST(IncludeOrder, NoLibraryIncludesFromALibraryAboveIt) {
  const auto order = layer_order();
  std::map<std::string, std::size_t> rank;
  for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  const auto includes = project_includes();
  ASSERT_GT(includes.size(), 100u);
  for (const auto& inc : includes) {
    ASSERT_TRUE(rank.count(inc.from)) << inc.file;
    ASSERT_TRUE(rank.count(inc.to)) << inc.file << ":" << inc.line << " includes from unknown folder " << inc.to;
    EXPECT_LE(rank[inc.to], rank[inc.from])
        << inc.file << ":" << inc.line << ": " << inc.from << " includes from " << inc.to << ", which is above it";
  }
}

}  // namespace
