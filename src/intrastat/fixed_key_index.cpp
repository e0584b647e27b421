/*
 * Gives each distinct fixed-width key a dense number in insertion order. The keys are stored back
 * to back in keys_, and slots_ is a linear-probing table of (number + 1, hash) pairs. find and
 * insert both go through slot_of, and grow keeps the table at most half full, so every probe
 * reaches an empty slot.
 */
#include "intrastat/fixed_key_index.h"

#include <functional>

namespace intra {

// A width of 0 is held at 1 so size() never divides by zero; the slot count starts at 64 and
// doubles until it is at least twice `expected` (100 gives 256).
FixedKeyIndex::FixedKeyIndex(std::size_t width, std::size_t expected) : width_(width == 0 ? 1 : width) {
  std::size_t slots = 64;
  while (slots < 2 * expected) slots *= 2;
  slots_.resize(slots);
  keys_.reserve(expected * width_);
}

std::uint32_t FixedKeyIndex::hash_of(std::string_view key) {
  const std::size_t h = std::hash<std::string_view>{}(key);
  // Folds the 64-bit hash into 32 bits by XORing its halves, so both halves still affect the slot
  // and the stored hash.
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t FixedKeyIndex::slot_of(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  // Probing stops at the first empty slot, or at a slot whose stored hash matches and whose key
  // bytes compare equal; the cheap hash test comes first.
  for (; slots_[at].number_plus_one != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && keys_.compare((slot.number_plus_one - 1) * width_, width_, key) == 0) break;
  }
  return at;
}

std::size_t FixedKeyIndex::find(std::string_view key, std::uint32_t hash) const {
  // A key of the wrong width can never be stored, so it is rejected before hashing into the table.
  if (key.size() != width_) return npos;
  const Slot& slot = slots_[slot_of(key, hash)];
  return slot.number_plus_one == 0 ? npos : slot.number_plus_one - 1;
}

void FixedKeyIndex::prefetch_slot(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

std::size_t FixedKeyIndex::likely_number(std::uint32_t hash) const {
  const Slot& slot = slots_[hash & (slots_.size() - 1)];
  // Only the home slot is checked, with no probing: a key that a collision pushed further along
  // yields npos here even though it is present, so npos does not mean absent.
  if (slot.number_plus_one == 0 || slot.hash != hash) return npos;
  const std::size_t number = slot.number_plus_one - 1;
  __builtin_prefetch(keys_.data() + number * width_);
  return number;
}

std::size_t FixedKeyIndex::insert(std::string_view key, std::uint32_t hash, bool& added) {
  added = false;
  if (key.size() != width_) return npos;
  const std::size_t at = slot_of(key, hash);
  if (slots_[at].number_plus_one != 0) return slots_[at].number_plus_one - 1;
  // The new number equals the count before appending, keeping the numbers dense from 0.
  const std::size_t number = size();
  keys_.append(key);
  slots_[at] = Slot{static_cast<std::uint32_t>(number + 1), hash};
  added = true;
  // The table grows once it is more than half full: the 33rd key in 64 slots doubles it to 128.
  if (2 * size() > slots_.size()) grow();
  return number;
}

void FixedKeyIndex::grow() {
  std::vector<Slot> wider(slots_.size() * 2);
  const std::size_t mask = wider.size() - 1;
  // Slots are re-placed from their stored hashes alone; the keys are already distinct, so no key
  // is compared.
  for (const Slot& slot : slots_) {
    if (slot.number_plus_one == 0) continue;
    std::size_t at = slot.hash & mask;
    while (wider[at].number_plus_one != 0) at = (at + 1) & mask;
    wider[at] = slot;
  }
  slots_ = std::move(wider);
}

}  // namespace intra
