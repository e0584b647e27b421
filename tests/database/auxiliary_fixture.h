#pragma once
// The database fixture on a chosen day: the run's clock starts on that
// date, the session values HH, WWW and STACJA are set, and files can be
// given a date. Tables are made and read through the run's work areas.
#include <sys/time.h>

#include <ctime>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "runtime/public_variables.h"

namespace intra::testing {

struct AuxiliaryFixture : DatabaseFixture {
  VirtualClock day_clock;

  explicit AuxiliaryFixture(Date today = Date::from_ymd(2024, 5, 17), std::string hh = "24\\05")
      : day_clock(LocalTime{today, 9, 0, 0, 0}) {
    set_run_clock(&day_clock);
    publics().set("HH", Value(hh));
    publics().set("WWW", Value(std::string()));
    publics().set("STACJA", Value(7));
    files.make_directory(hh);
  }
  ~AuxiliaryFixture() { publics().clear(); }

  void on_day(Date today) { day_clock = VirtualClock(LocalTime{today, 9, 0, 0, 0}); }
  Date today() const { return day_clock.local_time().date; }

  void touch(const std::string& name, const std::string& content = "x") const { write_bytes(name, content); }
  bool exists(const std::string& name) const { return disk.exists(name); }
  // The file's modification time set to noon of `date`.
  void date_file(const std::string& name, Date date) const {
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ::utimes(disk.resolve(name).c_str(), times);
  }

  // A table of the given fields and rows (values in field order), through
  // the engine.
  void table(const std::string& name, const std::vector<FieldSpec>& fields,
             const std::vector<std::vector<Value>>& rows = {}) {
    TableError error;
    ASSERT_TRUE(Table::create(disk, name, fields, error)) << error.message();
    auto t = Table::open(disk, name, OpenOptions{false, false}, error);
    ASSERT_TRUE(t) << error.message();
    for (const auto& row : rows) {
      ASSERT_TRUE(t->append());
      for (std::size_t f = 0; f < row.size(); ++f) ASSERT_TRUE(t->put(static_cast<int>(f), row[f]));
    }
    ASSERT_TRUE(t->close());
  }
  // Opens a table in a free area for reading it back.
  bool use(const std::string& name, int number = 250) {
    DBSELECTAREA(number);
    return DBUSEAREA(name, "CHECK", true);
  }
  std::uint32_t records(const std::string& name) {
    if (!use(name)) return 0;
    const std::uint32_t n = LASTREC();
    DBCLOSEAREA();
    return n;
  }
  // One field's values over the visible records in record order, trailing
  // blanks removed (numbers as their text with two decimals).
  std::vector<std::string> column(const std::string& name, const std::string& field) {
    std::vector<std::string> out;
    if (!use(name)) return out;
    for (DBGOTOP(); !EOF_(); DBSKIP()) out.push_back(text_of(FIELDGET(field)));
    DBCLOSEAREA();
    return out;
  }
  static std::string text_of(const Value& v) {
    if (v.is_number()) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.2f", v.number());
      return buffer;
    }
    if (v.is_date()) return v.date().dtoc();
    if (v.is_logical()) return v.logical() ? "T" : "F";
    std::string s = v.text();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace intra::testing
