/*
 * Hands out address ranges first fit from a free list sorted by address, and from the space above
 * the heap top when no listed block fits. Released blocks fuse with their free neighbours, and one
 * that reaches the top lowers it. So no two free blocks touch, and none touches the top.
 */
#include "platform/heap.h"

#include <algorithm>
#include <stdexcept>

namespace trelk {

Heap::Heap(std::uint32_t base, std::uint32_t size)
    : base_(round_up(base)), end_((base + size) & ~(kGranule - 1)), top_(base_) {
  if (end_ < base_) end_ = base_;
}

std::uint32_t Heap::round_up(std::uint32_t size) { return (size + kGranule - 1) & ~(kGranule - 1); }

std::optional<FarPtr> Heap::allocate(std::uint32_t size) {
  if (size == 0) return FarPtr{};
  if (size > end_ - base_) return std::nullopt;  // and rounding it up cannot wrap
  const std::uint32_t need = round_up(size);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const std::uint32_t start = it->first;
    const std::uint32_t rest = it->second - need;
    free_.erase(it);
    // The tail stays listed: 16 bytes taken from a free block of 40 at 0x20010 leave 24 at
    // 0x20020.
    if (rest > 0) free_.emplace(start + need, rest);
    return FarPtr::normalized(start);
  }
  if (end_ - top_ < need) return std::nullopt;
  const std::uint32_t start = top_;
  top_ += need;
  return FarPtr::normalized(start);
}

void Heap::release_block(FarPtr block, std::uint32_t size) {
  if (size == 0) return;
  std::uint32_t start = block.linear();
  if (size > end_ - base_) throw std::invalid_argument("block is larger than the heap");
  std::uint32_t length = round_up(size);
  if (start < base_ || start + length > top_) throw std::invalid_argument("block is not on the heap");
  // The list is sorted by address, so only this entry and the one before it can border the
  // released block.
  auto next = free_.lower_bound(start);
  if (next != free_.end() && next->first == start + length) {
    length += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      start = prev->first;
      length += prev->second;
      free_.erase(prev);
    }
  }
  free_.emplace(start, length);
  merge_into_top();
}

void Heap::merge_into_top() {
  while (!free_.empty()) {
    auto last = std::prev(free_.end());
    if (last->first + last->second != top_) return;
    top_ = last->first;
    free_.erase(last);
  }
}

void Heap::release_to(FarPtr mark) {
  // A mark above the top releases nothing; one below the base empties the heap.
  const std::uint32_t at = std::clamp(mark.linear(), base_, top_);
  top_ = at;
  free_.erase(free_.lower_bound(at), free_.end());
  // A free block that straddled the mark keeps only its part below it.
  if (!free_.empty()) {
    // With the mark at 0x20020, a free block of 32 at 0x20010 shrinks to 16, and merge_into_top
    // then lowers the top to 0x20010.
    auto last = std::prev(free_.end());
    if (last->first + last->second > at) last->second = at - last->first;
  }
  merge_into_top();
}

std::uint32_t Heap::largest_free() const {
  std::uint32_t largest = end_ - top_;
  for (const auto& [start, size] : free_) largest = std::max(largest, size);
  return largest;
}

// May exceed largest_free, so a request for this much can still fail.
std::uint32_t Heap::total_free() const {
  std::uint32_t total = end_ - top_;
  for (const auto& [start, size] : free_) total += size;
  return total;
}

}  // namespace trelk
