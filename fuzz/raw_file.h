#pragma once
// Whole files written and read straight through the operating system, for
// putting a fuzz input on disk and taking a result off it: below the file
// layer under test, so they never count as its operations nor meet its
// injected faults. A write that fails ends the process (the run itself is
// broken, not the code under test).
#include <filesystem>
#include <string>
#include <string_view>

namespace intra::fuzz {

void write_file(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; empty when it cannot be opened.
std::string read_file(const std::filesystem::path& path);

}  // namespace intra::fuzz
