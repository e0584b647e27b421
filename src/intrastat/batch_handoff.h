#pragma once
// Batches handed from one producing thread to one consuming thread, in
// order, through a fixed set of batches that go round: the producer fills
// a free batch and passes it on, the consumer empties it and gives it
// back. So memory is bounded by the batches, whatever passes through.
//
// Invariants: every batch is in exactly one of: free, full (queued, in
// order), or held by one side. Once stopped, nothing waits any more:
// `next_free` and `next_full` give nullptr, and whatever was queued is
// dropped. `finish` lets the consumer drain what is queued, then gives it
// nullptr.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace intra {

template <class Batch>
class BatchHandoff {
 public:
  explicit BatchHandoff(std::size_t batches) : batches_(batches) {
    for (Batch& batch : batches_) free_.push_back(&batch);
  }
  BatchHandoff(const BatchHandoff&) = delete;
  BatchHandoff& operator=(const BatchHandoff&) = delete;

  // Producer: a batch to fill; nullptr once stopped.
  Batch* next_free() {
    std::unique_lock lock(mutex_);
    free_changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
    if (stopped_) return nullptr;
    Batch* batch = free_.front();
    free_.pop_front();
    return batch;
  }
  // Producer: a filled batch, for the consumer.
  void pass(Batch* batch) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      full_.push_back(batch);
    }
    full_changed_.notify_one();
  }
  // Producer: nothing more comes; the consumer gets what is queued first.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    full_changed_.notify_one();
  }

  // Consumer: the next filled batch; nullptr when finished and drained, or stopped.
  Batch* next_full() {
    std::unique_lock lock(mutex_);
    full_changed_.wait(lock, [&] { return stopped_ || finished_ || !full_.empty(); });
    if (stopped_ || full_.empty()) return nullptr;
    Batch* batch = full_.front();
    full_.pop_front();
    return batch;
  }
  // Consumer: an emptied batch, for the producer again.
  void give_back(Batch* batch) {
    {
      std::lock_guard lock(mutex_);
      free_.push_back(batch);
    }
    free_changed_.notify_one();
  }

  // Either side: no more waiting, for anyone (a failure on one side).
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    free_changed_.notify_all();
    full_changed_.notify_all();
  }
  // How many filled batches wait for the consumer: a producer may do some
  // of the consumer's work itself while it falls behind.
  std::size_t queued() const {
    std::lock_guard lock(mutex_);
    return full_.size();
  }
  bool stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  std::vector<Batch> batches_;
  mutable std::mutex mutex_;
  // One waiter each: the producer waits for a free batch, the consumer for a full one.
  std::condition_variable free_changed_;
  std::condition_variable full_changed_;
  std::deque<Batch*> free_;
  std::deque<Batch*> full_;
  bool finished_ = false;
  bool stopped_ = false;
};

// The consuming side of a handoff on a thread of its own, for as long as
// the object lives. A failure `consume` throws stops the handoff (nobody
// waits any more) and is thrown again by finish(). However the
// producing side ends, the destructor stops the handoff and joins.
template <class Batch>
class HandoffConsumer {
 public:
  template <class Consume>
  HandoffConsumer(BatchHandoff<Batch>& handoff, Consume consume)
      : handoff_(handoff), thread_([this, consume]() mutable {
          try {
            consume();
          } catch (...) {
            failure_ = std::current_exception();
            handoff_.stop();
          }
        }) {}
  ~HandoffConsumer() {
    handoff_.stop();
    if (thread_.joinable()) thread_.join();
  }
  HandoffConsumer(const HandoffConsumer&) = delete;
  HandoffConsumer& operator=(const HandoffConsumer&) = delete;

  // The producer is done: the consumer takes what is queued and ends; its
  // failure, if any, is thrown here.
  void finish() {
    handoff_.finish();
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  BatchHandoff<Batch>& handoff_;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace intra
