#include "intrastat/batch_handoff.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace intra {
namespace {

struct Numbers {
  std::vector<int> values;
};

// Far more batches pass than exist: they go round, in order.
TEST(BatchHandoff, BatchesArriveInOrderThroughAFewThatGoRound) {
  BatchHandoff<Numbers> handoff(3);
  std::vector<int> seen;
  std::thread consumer([&] {
    while (Numbers* batch = handoff.next_full()) {
      seen.insert(seen.end(), batch->values.begin(), batch->values.end());
      handoff.give_back(batch);
    }
  });
  std::vector<int> sent;
  for (int b = 0; b < 1000; ++b) {
    Numbers* batch = handoff.next_free();
    ASSERT_NE(batch, nullptr);
    batch->values = {b * 2, b * 2 + 1};
    sent.insert(sent.end(), batch->values.begin(), batch->values.end());
    handoff.pass(batch);
  }
  handoff.finish();
  consumer.join();
  EXPECT_EQ(seen, sent);
}

// A consumer that fails stops the handoff: the producer, waiting for a
// free batch, is let go instead of waiting for ever.
TEST(BatchHandoff, AStopLetsAWaitingProducerGo) {
  BatchHandoff<Numbers> handoff(2);
  std::thread consumer([&] {
    if (handoff.next_full() != nullptr) handoff.stop();  // fails on its first batch
  });
  int passed = 0;
  while (Numbers* batch = handoff.next_free()) {
    handoff.pass(batch);
    ++passed;
  }
  consumer.join();
  EXPECT_TRUE(handoff.stopped());
  EXPECT_LE(passed, 3);
  EXPECT_EQ(handoff.next_full(), nullptr);
}

}  // namespace
}  // namespace intra
