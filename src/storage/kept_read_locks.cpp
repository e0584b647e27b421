/*
 * Keeps the run-wide state of read-lock keeping: the limits, the nesting depth of KeepReadLocks
 * scopes and the list of indexes holding a kept lock. The outermost scope installs an error-report
 * hook that lets every kept lock go before calling the hook it replaced, and puts that hook back
 * at its end.
 */
#include "storage/kept_read_locks.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/run_error.h"

namespace intra {
namespace {

ReadLockKeeping g_limits = ReadLockKeeping::standard();
int g_depth = 0;
std::vector<KeptReadLock*> g_holders;
// The hook that was installed before the outermost scope, put back at its end.
std::function<void()> g_hook_before;

}  // namespace

ReadLockKeeping ReadLockKeeping::standard() {
  ReadLockKeeping k;
  k.reads = 10000;
  k.hold = std::chrono::milliseconds(2);
  k.pause = std::chrono::milliseconds(1);
  return k;
}

ReadLockKeeping ReadLockKeeping::off() { return ReadLockKeeping{}; }

void set_read_lock_keeping(const ReadLockKeeping& limits) { g_limits = limits; }
const ReadLockKeeping& read_lock_keeping() { return g_limits; }

KeepReadLocks::KeepReadLocks() {
  // Only the outermost scope installs the hook; inner ones only deepen the count.
  if (g_depth++ > 0) return;
  g_hook_before = before_error_report();
  set_before_error_report([] {
    release_kept_read_locks();
    if (g_hook_before) g_hook_before();
  });
}

KeepReadLocks::~KeepReadLocks() {
  // Only the outermost scope's end releases the locks and restores the earlier hook.
  if (--g_depth > 0) return;
  release_kept_read_locks();
  set_before_error_report(std::move(g_hook_before));
  g_hook_before = nullptr;
}

// With the limits switched off this is false even inside a scope.
bool read_locks_kept() { return g_depth > 0 && g_limits.on(); }

void release_kept_read_locks() {
  // Each holder unregisters itself while it lets go.
  while (!g_holders.empty()) g_holders.back()->release_kept();
}

void register_kept_read_lock(KeptReadLock* holder) {
  // Registering a holder twice keeps one entry, so a release reaches it once.
  if (std::find(g_holders.begin(), g_holders.end(), holder) == g_holders.end()) g_holders.push_back(holder);
}

void unregister_kept_read_lock(KeptReadLock* holder) {
  // Unregistering a holder that is not listed does nothing.
  g_holders.erase(std::remove(g_holders.begin(), g_holders.end(), holder), g_holders.end());
}

}  // namespace intra
