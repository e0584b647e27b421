/*
 * Returns the tests' source directory, fixed when the tests are built.
 */
#include "support/source_tree.h"

namespace testing_support {

std::filesystem::path tests_source_dir() { return INTRASTAT_TESTS_SOURCE_DIR; }

}  // namespace testing_support
