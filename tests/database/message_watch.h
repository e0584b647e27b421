#pragma once
// Every text the message window's row showed while the run waited: brief
// and timed windows put the screen back before they return, so a test
// looks at what was seen on the way.
#include <chrono>
#include <string>
#include <vector>

#include "scheduled_clock.h"
#include "screen/console.h"

namespace intra::testing {

class MessageWatch {
 public:
  MessageWatch(ScheduledClock& clock, Console& con) : clock_(clock), con_(con) { watch(); }

  bool was_shown(const std::string& text) const {
    for (const std::string& m : messages_)
      if (m.find(text) != std::string::npos) return true;
    return con_.screen().row_text(17).find(text) != std::string::npos;
  }

 private:
  void watch() {
    clock_.at(clock_.elapsed() + std::chrono::milliseconds(1), [this] {
      const std::string row = con_.screen().row_text(17);
      if (row.find_first_not_of(' ') != std::string::npos && (messages_.empty() || messages_.back() != row))
        messages_.push_back(row);
      watch();
    });
  }

  ScheduledClock& clock_;
  Console& con_;
  std::vector<std::string> messages_;
};

}  // namespace intra::testing
