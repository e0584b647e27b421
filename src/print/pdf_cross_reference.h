#pragma once
// The cross-reference table of a PDF file: where each object starts. Object
// numbers are grouped in one subsection per hundred (0-99, 100-199, ...),
// each running from the group's lowest number to its highest; a number
// inside a subsection without an object gets a free entry. Object 0 is
// always free and heads the list of free entries, which links them in
// ascending order and ends back at 0:
//
//   CrossReference xref;
//   xref.add(1, 15);  xref.add(2, 2310); ...
//   out(xref.table());   // "xref" LF "0 10" LF "0000000004 65535 f" CR LF ...
#include <cstdint>
#include <map>
#include <string>

namespace intra::pdf {

class CrossReference {
 public:
  // The byte offset of object `number` (above 0) in the file.
  void add(int number, std::uint64_t offset) { offsets_[number] = offset; }
  // The highest object number (0 when there is none); "/Size" is one more.
  int highest() const { return offsets_.empty() ? 0 : offsets_.rbegin()->first; }
  // "xref" LF, then each subsection's "first count" LF and its 20-byte
  // entries, each ended by CR LF.
  std::string table() const;

 private:
  std::map<int, std::uint64_t> offsets_;
};

}  // namespace intra::pdf
