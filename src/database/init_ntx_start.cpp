// The first steps of the rebuild run: the remark-field switch, the report
// of an unfinished month close, the clean start, the search for a month
// that has a stock table, and the operators' names.
#include <cstdio>
#include <string>
#include <vector>

#include "database/init_ntx_steps.h"
#include "database/record_locks.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// The area that set_company_period writes BMR into.
constexpr int kCompanyArea = 1;
constexpr int kGuardArea = 149;  // the one-copy guard stays open through the run
constexpr int kOperatorsArea = 101;

std::string two_digits(int n) {
  char text[8];
  // n % 100 keeps the last two digits: 2024 gives "24" and 5 gives "05".
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string month_directory(int year, int month) { return two_digits(year) + "\\" + two_digits(month); }

bool has_stock_table(const std::string& hh) { return FILE_X(hh + "\\as.dbf"); }

// BMR := mm.yy of the month taken, under the company record's lock.
void set_company_period(const std::string& hh) {
  // The caller's area is restored afterwards, and when the lock fails BMR stays unchanged. Month
  // directory "24\05" writes "05.24".
  const int before = SELECT();
  DBSELECTAREA(kCompanyArea);
  if (USED() && REC_LOCK(1)) {
    FIELDPUT("BMR", Value(hh.substr(3, 2) + "." + hh.substr(0, 2)));
    DBCOMMIT();
    DBUNLOCK();
  }
  DBSELECTAREA(before);
}

}  // namespace

std::string month_directory_of_period(std::string_view bmr) {
  const std::string period(bmr);
  // Period "05.24" (mm.yy) gives "24\05"; a period shorter than 5 characters gives an empty
  // directory.
  if (period.size() < 5) return "";
  return period.substr(3, 2) + "\\" + period.substr(0, 2);
}

void switch_on_remark_fields() {
  // Copies only when uwagi.dow is absent, so an existing one is never overwritten.
  if (FILE_X("HALBERT.TXT") && !FILE_X("UWAGI.DOW")) file_system().copy("halbert.txt", "uwagi.dow");
}

void report_unfinished_month_close() {
  FileSystem& fs = file_system();
  if (!fs.is_directory("ZAMKNIJ")) return;
  const std::vector<DirectoryEntry> entries = fs.list("ZAMKNIJ\\*", true);
  // Any entry in ZAMKNIJ is shown as an unfinished close.
  if (entries.empty()) return;
  Console& con = console();
  con.set_colour("W+*");
  con.clear();
  con.say(5, 10, "MASZ ZLE ZAMKNIETY MIESIAC");
  con.say(6, 10, "==========================");
  con.set_colour("W+");
  int row = 7;
  for (const DirectoryEntry& entry : entries) {
    // Entries are named like R2024M05: the year at 2..5, the month at 7..8.
    const std::string padded = entry.name + std::string(8, ' ');
    con.say(++row, 19, "Rok " + padded.substr(1, 4) + "  miesiac " + padded.substr(6, 2));
  }
  con.set_colour("W+*");
  con.say(row + 3, 10, "Zmien biezacy okres i jeszcze raz zamknij");
  con.inkey(10);
  con.set_colour("");
}

std::string prepare_rebuild() {
  // Area 1 and the guard area stay open; every other area from 2 to 250 is closed.
  for (int n = 2; n <= 250; ++n) {
    if (n == kGuardArea) continue;
    DBSELECTAREA(n);
    if (USED()) DBCLOSEAREA();
  }
  erase_file("KIEROWCA.NTX");
  std::string hh;
  // hh is empty when firma is not open.
  if (SELECT("firma") > 0) hh = month_directory_of_period(area("firma").get("BMR").text());
  console().show_cursor(false);
  OKNO_("Indeksowanie - prosze czekac");
  erase_file("KONIEC.TXT");
  return hh;
}

std::string find_month_with_stock(const std::string& hh) {
  // Probes hh, then the current month, then every month backwards from the current one down to
  // year 01 month 01; year 00 is never probed. In year 24 month 05 the walk runs 24\05, 24\04 and
  // on to 01\01.
  if (has_stock_table(hh)) return hh;
  const Date today = run_today();
  const int this_year = today.year() % 100;
  std::string found = month_directory(this_year, today.month());
  if (!has_stock_table(found)) {
    found.clear();
    OKNO_("szukam danych");
    for (int year = this_year; year >= 1 && found.empty(); --year) {
      for (int month = year == this_year ? today.month() : 12; month >= 1; --month) {
        const std::string probe = month_directory(year, month);
        OKNO_("szukam " + probe + "\\as.dbf");
        if (has_stock_table(probe)) {
          found = probe;
          break;
        }
      }
    }
  }
  // When nothing is found, hh comes back unchanged and BMR is left alone.
  if (found.empty()) return hh;
  set_company_period(found);
  return found;
}

void trim_operator_names() {
  if (!FILE_X("prawa.dbf") || !open_exclusive(kOperatorsArea, "prawa", "prawa", 20)) return;
  // When the lock fails nothing is trimmed, but the table is still closed.
  if (REC_LOCK(10)) {
    for_each_record([] { trim_leading("NAZWISKO"); });
    DBUNLOCK();
  }
  DBCLOSEAREA();
}

}  // namespace intra
