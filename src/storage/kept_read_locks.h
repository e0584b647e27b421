#pragma once
// Index read locks kept over a short run of reads.
//
// With shared use every read of an index (seek, skip, top, bottom) takes
// the index read lock, reads the 12 header bytes of the version protocol
// and lets the lock go: three system calls around the one that reads the
// record. A job that only reads, walking one table and seeking in others
// for every record, may instead keep each index's read lock from one read
// to the next while a KeepReadLocks object lives. While the lock is held
// no writer can change the index (writers need the same byte exclusively),
// so the next read needs neither the lock nor the header: the version
// protocol holds as before, it is only checked once per hold.
//
// The price is paid by another station's writer, which waits for the lock.
// A hold therefore ends, and the lock is let go, after `reads` reads of
// the index or once `hold` has passed since the lock was taken, whichever
// comes first; the reads of the following `pause` then take and release
// the lock one at a time again, as without keeping, so a writer woken by
// the release gets the lock instead of finding it taken again at once.
// Every kept lock is also let go:
//  - when the scope ends;
//  - before any index write lock of this station is asked for (a station
//    never asks for a write lock while it holds a read lock);
//  - before a run-time error reaches the handler, which may wait for the
//    user as long as he likes;
//  - when the index is closed or a read fails.
// The scope is meant for passes that do not wait for the user or for
// another station between their reads; the time limit is checked at each
// read, through the run's clock.
#include <cstdint>

#include "runtime/clock.h"

namespace intra {

struct ReadLockKeeping {
  std::uint32_t reads = 0;  // reads of one index under one hold; 0: not kept
  Clock::Duration hold{};   // longest time from taking a kept lock to letting it go
  Clock::Duration pause{};  // after a hold: reads that lock one at a time

  bool on() const { return reads > 0 && hold > Clock::Duration::zero(); }
  // 10,000 reads or 2 ms a hold, then single reads until the run's clock
  // has moved on by 1 ms (its step): a read of a cached page takes a few
  // microseconds, so a hold usually ends by its time after some hundreds
  // of reads.
  static ReadLockKeeping standard();
  static ReadLockKeeping off();
};

// The limits the scopes use (standard() unless set; off() switches the
// keeping off everywhere, e.g. to measure the plain protocol).
void set_read_lock_keeping(const ReadLockKeeping& limits);
const ReadLockKeeping& read_lock_keeping();

// Index reads of this station keep their read locks while one lives.
// Scopes nest; the outermost one lets every kept lock go at its end.
class KeepReadLocks {
 public:
  KeepReadLocks();
  ~KeepReadLocks();
  KeepReadLocks(const KeepReadLocks&) = delete;
  KeepReadLocks& operator=(const KeepReadLocks&) = delete;
};

// Whether a scope is open and keeping is on.
bool read_locks_kept();

// Lets every kept read lock go now.
void release_kept_read_locks();

// What an index holding a kept lock registers, so the lock can be let go
// from outside (see above).
class KeptReadLock {
 public:
  virtual void release_kept() = 0;

 protected:
  virtual ~KeptReadLock() = default;
};
void register_kept_read_lock(KeptReadLock* holder);
void unregister_kept_read_lock(KeptReadLock* holder);

}  // namespace intra
