/*
 * Keeps the run's error handler and before-report hook in file-level variables set through the
 * setters. raise_run_error runs the hook, then asks the handler, treats a missing handler as Quit
 * and turns Quit into a QuitProgram throw; retry_until_done loops on it.
 */
#include "runtime/run_error.h"

#include <utility>

namespace intra {
namespace {
RunErrorHandler* g_handler = nullptr;
std::function<void()> g_before_report;
}

std::string RunError::summary() const {
  // For example "DBF", 1001 and "Open error" give "DBF/1001  Open error" before the optional
  // parts.
  std::string s = subsystem + "/" + std::to_string(specific_code) + "  " + description;
  if (!operation.empty()) s += ": " + operation;
  if (os_code != 0) s += " (DOS Error " + std::to_string(os_code) + ")";
  if (const std::string meaning = dos_error_text(os_code); !meaning.empty()) s += " - " + meaning;
  return s;
}

std::string dos_error_text(int os_code) { return os_code == kDosDiskFull ? "brak miejsca na dysku" : ""; }

ErrorAnswer raise_run_error(const RunError& error) {
  if (g_before_report) g_before_report();
  const ErrorAnswer answer = g_handler ? g_handler->handle(error) : ErrorAnswer::Quit;
  if (answer == ErrorAnswer::Quit) throw QuitProgram{1};
  return answer;
}

bool retry_until_done(const std::function<bool(RunError&)>& operation) {
  // tries counts from 1 and is stored in the error, so the handler sees how many attempts have
  // failed.
  for (int tries = 1;; ++tries) {
    // A fresh RunError each pass, so nothing from an earlier failure carries over.
    RunError error;
    if (operation(error)) return true;
    error.tries = tries;
    if (raise_run_error(error) != ErrorAnswer::Retry) return false;
  }
}

void set_run_error_handler(RunErrorHandler* handler) { g_handler = handler; }
void set_before_error_report(std::function<void()> hook) { g_before_report = std::move(hook); }
const std::function<void()>& before_error_report() { return g_before_report; }
RunErrorHandler* run_error_handler() { return g_handler; }

}  // namespace intra
