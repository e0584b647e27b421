#pragma once
// Where the tests' own data files are: the checkout's tests/ folder. Kept in
// one compiled file (not __FILE__ in each test) so that test objects do not
// depend on the directory the checkout lies in.
#include <filesystem>

namespace testing_support {

std::filesystem::path tests_source_dir();

}  // namespace testing_support
