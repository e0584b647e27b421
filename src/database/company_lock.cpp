/*
 * Takes and gives back the company lock by closing firma and reopening it, exclusive to take and
 * shared to give back. held_ records whether the exclusive open succeeded. The lock is taken only
 * for the current month and never under start argument "CD". Each call restores the area that was
 * selected before it.
 */
#include "database/company_lock.h"

#include "database/net_use.h"
#include "database/table_catalogue.h"
#include "runtime/public_variables.h"
#include "runtime/run_error.h"
#include "runtime/text_comparison.h"
#include "screen/message_window.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr char kTrouble[] = "Mam problemy z wejsciem";

// Area 1 closed and firma opened again; without even the shared open the
// session cannot go on.
bool reopen_company(bool exclusive) {
  const CatalogueTable& firma = catalogue::kCompany;
  DBSELECTAREA(firma.area);
  DBCLOSEAREA();
  if (NET_USE(firma.name, firma.alias, exclusive, 1)) return true;
  // The exclusive open failed but the shared one worked: the lock is not had and the session goes
  // on. Failing both ends the program.
  if (exclusive && NET_USE(firma.name, firma.alias, false, 1)) return false;
  OKNO_(kTrouble, "");
  DBCLOSEALL();
  throw QuitProgram{1};
}

bool for_the_current_month() {
  const int firma = SELECT(catalogue::kCompany.alias);
  if (firma == 0) return false;
  // HH "24\05" gives "05.24", which must equal BMR. A malformed HH gives "" and no lock.
  const std::string period = period_of_month_directory(publics().text("HH"));
  return !period.empty() && area(firma).get("BMR").text() == period;
}

}  // namespace

std::string period_of_month_directory(std::string_view hh) {
  // "2405" fails both the length check and the backslash check and gives "".
  if (hh.size() != 5 || hh[2] != '\\') return "";
  return std::string(hh.substr(3, 2)) + "." + std::string(hh.substr(0, 2));
}

bool CompanyLock::take() {
  if (held_) return true;
  const std::string& www = publics().text("WWW");
  if (text_equals(www, "CD") || text_equals(www, "cd") || !for_the_current_month()) return false;
  const int selected = SELECT();
  // Reopening selects firma's area, so the previous selection is restored afterwards.
  held_ = reopen_company(true);
  DBSELECTAREA(selected);
  return held_;
}

void CompanyLock::give_back() {
  if (!held_) return;
  const int selected = SELECT();
  // Cleared before the reopen, so a QuitProgram thrown from it leaves held_ false.
  held_ = false;
  reopen_company(false);
  DBSELECTAREA(selected);
}

}  // namespace intra
