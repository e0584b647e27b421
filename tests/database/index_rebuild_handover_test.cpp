// The hand-over to the index rebuild: the installed routine runs once at a
// time, and without one the start ends with the message.
#include "database/index_rebuild_handover.h"

#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "runtime/run_error.h"

namespace intra {
namespace {

// The destructor clears the installed routine so that a lambda holding references to one test's
// locals is not left installed for the next test.
struct IndexRebuildHandoverTest : ::testing::Test, testing::CatalogueFixture {
  ~IndexRebuildHandoverTest() override { set_index_rebuild({}); }
};

TEST_F(IndexRebuildHandoverTest, WithoutARebuildInstalledTheStartEndsWithTheMessage) {
  EXPECT_FALSE(start_index_rebuild());
  EXPECT_TRUE(saw(kIndexRebuildNeeded));
}

TEST_F(IndexRebuildHandoverTest, TheInstalledRebuildGivesTheResult) {
  for (bool result : {true, false}) {
    int calls = 0;
    set_index_rebuild([&] {
      ++calls;
      // Checking from inside the routine shows the running flag is set for the whole call. The
      // check after the return shows it is cleared again for both results.
      EXPECT_TRUE(index_rebuild_running());
      return result;
    });
    EXPECT_EQ(start_index_rebuild(), result);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(index_rebuild_running());
  }
  EXPECT_FALSE(saw(kIndexRebuildNeeded));
}

TEST_F(IndexRebuildHandoverTest, ARebuildNeverStartsAnotherFromInsideItself) {
  int calls = 0;
  bool inner = true;
  set_index_rebuild([&] {
    ++calls;
    // The nested start has to return false without entering the routine again. That is why calls
    // stays at 1 while the outer start still returns the routine's true.
    inner = start_index_rebuild();
    return true;
  });
  EXPECT_TRUE(start_index_rebuild());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(inner);
}

TEST_F(IndexRebuildHandoverTest, ARebuildThatEndsTheProgramIsNoLongerRunning) {
  set_index_rebuild([]() -> bool { throw QuitProgram{0}; });
  EXPECT_THROW(start_index_rebuild(), QuitProgram);
  // Even when the routine leaves by throwing, the running flag has to be cleared on the way out.
  EXPECT_FALSE(index_rebuild_running());
}

}  // namespace
}  // namespace intra
