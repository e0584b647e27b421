#pragma once
// Large tables of a run (a declaration's items, a month's remembered
// document headers) fill tens of megabytes at once. Backed by ordinary
// pages each 4 KB of them costs the kernel a fault on first touch; where the
// system offers transparent huge pages on request, a 2 MB page takes the
// place of 512 of them. These helpers make that request for memory about to
// be filled; where the system says no, nothing changes.
#include <cstddef>
#include <string>
#include <vector>

namespace intra {

// Asks for huge pages under the whole 2 MB pages inside [data, data + bytes).
// Small ranges are left alone; the contents are not touched.
void prefer_huge_pages(void* data, std::size_t bytes);

// Reserves room for `count` elements and asks for huge pages under it.
template <class T>
void reserve_on_huge_pages(std::vector<T>& vector, std::size_t count) {
  vector.reserve(count);
  prefer_huge_pages(vector.data(), vector.capacity() * sizeof(T));
}
inline void reserve_on_huge_pages(std::string& text, std::size_t count) {
  text.reserve(count);
  prefer_huge_pages(text.data(), text.capacity());
}

}  // namespace intra
