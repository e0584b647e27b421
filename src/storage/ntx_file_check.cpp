/*
 * Checks an index file from its size and header alone and reports the first fault found. The
 * checks run in this order: presence, opening, a size of whole pages, a decodable header, root and
 * free page inside the file, then the key text.
 */
#include "storage/ntx_file_check.h"

#include <cstdio>

#include "runtime/ascii_case.h"
#include "storage/ntx_header.h"
#include "storage/ntx_index.h"

namespace intra {
namespace {

// Blanks anywhere are removed before upper-casing, so "rd + nrd" and "RD+NRD" compare equal.
std::string squeezed_upper(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return upper_ascii(out);
}

// A page offset inside a file of `size` bytes: a multiple of the page past
// the header and before the end.
bool page_inside(std::uint64_t offset, std::uint64_t size) {
  // Example with 1024-byte pages and a 3072-byte file: 1024 and 2048 are inside; 0 (the header),
  // 1500 and 3072 are not.
  return offset >= kNtxBlockSize && offset % kNtxBlockSize == 0 && offset + kNtxBlockSize <= size;
}

}  // namespace

bool same_key_text(std::string_view a, std::string_view b) { return squeezed_upper(a) == squeezed_upper(b); }

std::string index_file_problem(FileSystem& fs, std::string_view index_name, std::string_view expected_key) {
  const std::string name = NtxIndex::index_file_name(index_name);
  auto said = [&](const std::string& what) { return name + ": " + what; };
  if (!fs.exists(name)) return said("missing");
  const std::unique_ptr<File> file = fs.open(name, OpenMode::Read);
  if (!file) return said("cannot be opened");
  const auto size = file->size();
  if (!size) return said("size cannot be read");
  // At least two pages are needed: the header and one tree page.
  if (*size < 2 * kNtxBlockSize || *size % kNtxBlockSize != 0)
    return said("size " + std::to_string(*size) + " is not a whole number of pages");
  NtxHeaderBlock block{};
  if (file->read_at(0, block.data(), block.size()) != static_cast<long long>(block.size()))
    return said("header cannot be read");
  std::string problem;
  const std::optional<NtxHeader> header = decode_ntx_header(block, problem);
  if (!header) return said(problem);
  if (!page_inside(header->state.root, *size)) return said("root " + std::to_string(header->state.root) + " outside the file");
  // A free page of 0 is allowed and stands for no free page.
  if (header->state.free_page != 0 && !page_inside(header->state.free_page, *size))
    return said("free page " + std::to_string(header->state.free_page) + " outside the file");
  if (!expected_key.empty() && !same_key_text(header->key_expression, expected_key))
    return said("key " + header->key_expression + " is not " + std::string(expected_key));
  return {};
}

}  // namespace intra
