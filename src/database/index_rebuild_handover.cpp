#include "database/index_rebuild_handover.h"

#include <utility>

#include "screen/message_window.h"

namespace intra {
namespace {

std::function<bool()>& installed() {
  static std::function<bool()> rebuild;
  return rebuild;
}

bool running = false;

// Marks the rebuild as running for its whole call, also when it ends the
// program by an exception.
class RunningScope {
 public:
  RunningScope() { running = true; }
  ~RunningScope() { running = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

void set_index_rebuild(std::function<bool()> rebuild) { installed() = std::move(rebuild); }

bool index_rebuild_running() { return running; }

bool start_index_rebuild() {
  if (!installed() || running) {
    OKNO_(kIndexRebuildNeeded, 5);
    return false;
  }
  const RunningScope scope;
  return installed()();
}

}  // namespace intra
