#pragma once
// The company lock: a workstation that holds firma open exclusively knows
// that no other program of the system is running, because every running
// program keeps firma open shared for its whole session. The structure
// upgrades of the contractor registers run only under it.
//
//   CompanyLock lock;
//   if (upgrade_wanted) lock.take();     // held() tells whether it was had
//   ... upgrade while lock.held() ...
//   lock.give_back();                    // firma shared again
//
// It is taken only for the company's current month (firma->BMR equals HH
// read back as MM.YY) and never with the start argument "CD" (either
// case). Taking and giving back close area 1 and open firma again with one
// try; when firma cannot even be opened shared again, "Mam problemy z
// wejsciem" stays on the screen, every table is closed and the program
// ends (QuitProgram, exit code 1: a failure).
#include <string>
#include <string_view>

namespace intra {

class CompanyLock {
 public:
  // Tries to take the lock (see above); whether it is held now.
  bool take();
  // Back to the shared open when held; nothing otherwise.
  void give_back();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

// HH read back in the form of the company period: "24\05" -> "05.24".
// "" when HH is not of that form.
std::string period_of_month_directory(std::string_view hh);

}  // namespace intra
