#pragma once
// Dense numbers for keys of one fixed width: the first key added is 0, the
// next new one 1, and so on. The declaration's hot lookups (a line's item,
// its product, document and contractor) go through it once per line, so
// it is built for that: the keys lie side by side in one string, and an
// open-addressing table of (number, hash) pairs finds them, mostly with
// one probe and one key comparison.
//
// Invariants: every key is `width` bytes; the slot table is a power of two
// in size and never more than half full; a slot's number is the key's
// number + 1 (0: empty).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace intra {

class FixedKeyIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit FixedKeyIndex(std::size_t width, std::size_t expected = 0);

  // The number of `key`; npos when it was never added (or is not `width` long).
  std::size_t find(std::string_view key) const { return find(key, hash_of(key)); }
  std::size_t find(std::string_view key, std::uint32_t hash) const;
  // The number of `key`, added as the next number when new (`added` then true).
  std::size_t insert(std::string_view key, bool& added) { return insert(key, hash_of(key), added); }

  // The same with the key's hash worked out beforehand (hash_of), so that a
  // caller with many keys at hand can first bring their slots and keys into
  // the cache (prefetch), then look them up.
  static std::uint32_t hash_of(std::string_view key);
  std::size_t insert(std::string_view key, std::uint32_t hash, bool& added);
  // Asks the processor for the slot of `hash`; changes nothing.
  void prefetch_slot(std::uint32_t hash) const;
  // The number in the slot of `hash` when the slot's hash is `hash` (a
  // likely match, its key not compared), else npos; asks the processor for
  // that key. Best called once the slot is in the cache.
  std::size_t likely_number(std::uint32_t hash) const;

  std::size_t size() const { return keys_.size() / width_; }
  std::size_t width() const { return width_; }
  std::string_view key(std::size_t number) const { return std::string_view(keys_).substr(number * width_, width_); }

 private:
  struct Slot {
    std::uint32_t number_plus_one = 0;
    std::uint32_t hash = 0;
  };
  // The slot holding `key`, or the empty slot where it would go.
  std::size_t slot_of(std::string_view key, std::uint32_t hash) const;
  void grow();

  std::size_t width_;
  std::string keys_;
  std::vector<Slot> slots_;
};

}  // namespace intra
