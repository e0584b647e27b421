/*
 * Builds the PDF cross-reference table from the recorded object offsets. Numbers are grouped into
 * subsections per hundred, and gaps inside a subsection get free entries chained in ascending
 * order.
 */
#include "print/pdf_cross_reference.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace intra::pdf {
namespace {

constexpr int kGroup = 100;

std::string entry(std::uint64_t offset, int generation, char kind) {
  char text[24];
  // Every entry is 20 bytes: 10 offset digits, a space, 5 generation digits, a space, the kind and
  // CR LF; offset 15 gives "0000000015 00000 n" and CR LF.
  std::snprintf(text, sizeof text, "%010llu %05d %c\r\n", static_cast<unsigned long long>(offset), generation, kind);
  return text;
}

}  // namespace

std::string CrossReference::table() const {
  // Subsections as [first, last], object 0 heading the first one.
  std::vector<std::pair<int, int>> sections{{0, 0}};
  for (const auto& [number, offset] : offsets_) {
    // For objects 1, 2, 3, 5, 101, 102 and 301 the subsections are [0,5], [101,102] and [301,301];
    // a new hundred always opens a new subsection.
    if (number / kGroup == sections.back().first / kGroup)
      sections.back().second = number;
    else
      sections.emplace_back(number, number);
  }

  std::vector<int> free_numbers;
  for (const auto& [first, last] : sections)
    for (int number = first; number <= last; ++number)
      if (number != 0 && offsets_.count(number) == 0) free_numbers.push_back(number);
  // Each free entry names the next free number; the last one names 0.
  auto next_free_after = [&](int number) {
    for (int each : free_numbers)
      if (each > number) return each;
    return 0;
  };

  std::string out = "xref\n";
  for (const auto& [first, last] : sections) {
    out += std::to_string(first) + ' ' + std::to_string(last - first + 1) + '\n';
    for (int number = first; number <= last; ++number) {
      const auto found = offsets_.find(number);
      if (found != offsets_.end())
        out += entry(found->second, 0, 'n');
      else
        out += entry(static_cast<std::uint64_t>(next_free_after(number)), number == 0 ? 65535 : 0, 'f');
    }
  }
  return out;
}

}  // namespace intra::pdf
