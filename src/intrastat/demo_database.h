#pragma once
// A demo database for one working month, for newcomers, demonstrations and
// the benchmarks: the company record (working month, a free station map, a
// company name with "&" and Polish letters), the month's stock items with
// commodity codes, origins and weights, customers and suppliers from several
// EU countries, document kinds, accounts, settlements, and `lines` document
// lines with their headers (sales and purchases, in EUR with a rate and in
// PLN, corrections with negative values, discount lines), every catalogue
// index, the two reference code lists intra\kody_cn and intra\isztar, and
// the rob\ and intra\ directories.
//
// Works on the run's file system (its working directory receives the
// database) and work areas; tables already there are replaced. The same
// settings give the same bytes apart from the dates in the table headers.
#include <string>

namespace intra {

struct DemoSettings {
  int month = 1;      // 1..12
  int year = 2026;    // four digits
  long lines = 300;   // document lines
  long products = 0;     // stock items; fewer than the base catalogue: the base catalogue
  long contractors = 0;  // contractors of all kinds; the same
};

// The settings for the current month of the run's clock with `lines` lines.
DemoSettings demo_settings_for_today(long lines);

// Builds the database; false with `error` saying what could not be made.
bool make_demo_database(const DemoSettings& settings, std::string& error);

}  // namespace intra
