#include "print/prntypefile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "print/open_to_print.h"

namespace intra {
namespace {

constexpr char kCr = '\r';

// Writes the lines of one block; returns how many of its bytes were used.
// `at_line_start` tells whether the block starts a line (and so wants the
// margin), and is left telling the same of the bytes after those used.
std::size_t print_block(const char* block, std::size_t size, bool whole_block, const std::string& margin,
                        bool& at_line_start, RawOutputDevice& device) {
  std::size_t used = 0;
  for (;;) {
    const void* cr = std::memchr(block + used, kCr, size - used);
    if (!cr) break;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(cr) - block) + 2;
    if (end > size) break;  // its LF is in the next block
    if (at_line_start) device.write(margin);
    device.write(std::string_view(block + used, end - used));
    used = end;
    at_line_start = true;
  }
  if (used > 0) return used;
  // Not one line ended in the block: a line longer than a block (whose
  // piece keeps a CR at its end for the next block, with its LF), or the
  // bytes after the file's last line end.
  std::size_t piece = size;
  if (whole_block && block[size - 1] == kCr) --piece;
  if (at_line_start) device.write(margin);
  device.write(std::string_view(block, piece));
  at_line_start = false;
  return piece;
}

}  // namespace

bool PRNTYPEFILE(std::string_view file, int margin, RawOutputDevice& device) {
  const std::unique_ptr<File> in = open_to_print(file);
  if (!in) return false;
  const std::string blanks(static_cast<std::size_t>(std::clamp(margin, 0, 99)), ' ');
  device.write("\r\n");
  std::vector<char> block(kRawPrintBlock);
  std::uint64_t offset = 0;
  bool at_line_start = true;
  for (;;) {
    const long long got = in->read_at(offset, block.data(), block.size());
    if (got < 0) return false;  // the printout stops short; the caller says so
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    offset += print_block(block.data(), size, size == block.size(), blanks, at_line_start, device);
  }
  return true;
}

}  // namespace intra
