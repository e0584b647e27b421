#pragma once
// A workstation's database for the table opening and the rebuild: the
// database fixture with the session's public variables (HH 24\05, no start
// argument, station 1), the month directory and rob\, tables written with
// their records in one call, and a look-out that keeps every screen row
// seen while the clock ran, so brief messages can be asserted afterwards.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "runtime/public_variables.h"
#include "runtime/value.h"

namespace intra::testing {

struct CatalogueFixture : DatabaseFixture {
  // One record: its field values in field order, and whether it is deleted.
  struct Row {
    std::vector<Value> values;
    bool deleted = false;
  };

  std::set<std::string> seen_rows;

  CatalogueFixture() {
    publics().clear();
    publics().set("HH", "24\\05");
    publics().set("WWW", "");
    publics().set("STACJA", 1);
    publics().set("M_DBF", "");
    EXPECT_TRUE(files.make_directory("24\\05"));
    EXPECT_TRUE(files.make_directory("rob"));
    watch_screen(std::chrono::milliseconds(0));
  }
  ~CatalogueFixture() { publics().clear(); }

  // Whether the text was on the screen at some moment the clock moved, or is now.
  bool saw(const std::string& text) {
    capture();
    for (const std::string& row : seen_rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  void write_table(const std::string& name, const std::vector<FieldSpec>& fields, const std::vector<Row>& rows) {
    make_table(name, fields);
    TableError error;
    auto table = Table::open(disk, name, OpenOptions{false, false}, error);
    ASSERT_TRUE(table) << error.message();
    for (const Row& row : rows) {
      ASSERT_TRUE(table->append());
      for (std::size_t i = 0; i < row.values.size(); ++i) {
        ASSERT_TRUE(table->put(static_cast<int>(i), row.values[i]));
      }
      if (row.deleted) {
        ASSERT_TRUE(table->delete_record());
      }
    }
    ASSERT_TRUE(table->close());
  }

  // Every record of a table, deleted ones included: the trimmed text of
  // the named fields (a missing field reads "-"), "*" in front when deleted.
  std::vector<std::string> records(const std::string& name, const std::vector<std::string>& fields) {
    std::vector<std::string> out;
    TableError error;
    auto table = Table::open(disk, name, OpenOptions{true, true}, error);
    EXPECT_TRUE(table) << name << ": " << error.message();
    if (!table) return out;
    for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
      table->go_to(n);
      std::string line = table->deleted() ? "*" : "";
      for (const std::string& f : fields) {
        const int i = table->field_index(f);
        std::string text = i < 0 ? "-" : shown(table->get(i));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        line += (line.empty() || line == "*" ? "" : "|") + text;
      }
      out.push_back(line);
    }
    return out;
  }

  std::vector<FieldSpec> structure_of(const std::string& name) {
    TableError error;
    auto table = Table::open(disk, name, OpenOptions{true, true}, error);
    EXPECT_TRUE(table) << name << ": " << error.message();
    std::vector<FieldSpec> out;
    if (!table) return out;
    for (const auto& f : table->fields()) out.push_back(FieldSpec{f.name, f.type, f.width, f.decimals});
    return out;
  }

 private:
  static std::string shown(const Value& v) {
    if (v.is_number()) {
      std::ostringstream out;
      out << v.number();
      return out.str();
    }
    if (v.is_date()) return v.date().dtoc();
    if (v.is_logical()) return v.logical() ? "T" : "F";
    return v.text();
  }
  void capture() {
    for (int r = 0; r < ScreenBuffer::kRows; ++r) seen_rows.insert(con.screen().row_text(r));
  }
  // Looks at the screen every 50 ms of the clock's time.
  void watch_screen(std::chrono::milliseconds when) {
    clock.at(when, [this, when] {
      capture();
      watch_screen(when + std::chrono::milliseconds(50));
    });
  }
};

}  // namespace intra::testing
