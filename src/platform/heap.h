#pragma once
// The run time's heap in conventional memory: blocks in 8-byte units, a free
// list below the heap top, and mark and release of everything above a mark.
// Blocks start on an 8-byte boundary, so a normalized pointer to one has the
// offset 0 or 8.
#include <cstdint>
#include <map>
#include <optional>

#include "platform/far_ptr.h"

namespace trelk {

class Heap {
 public:
  static constexpr std::uint32_t kGranule = 8;

  // The heap covers linear addresses [base, base + size); both are rounded to granules.
  Heap(std::uint32_t base, std::uint32_t size);

  // nullopt when no free block is large enough; a size of 0 gives a null pointer.
  std::optional<FarPtr> allocate(std::uint32_t size);
  void release_block(FarPtr block, std::uint32_t size);

  FarPtr mark() const { return FarPtr::normalized(top_); }
  // Gives back everything reserved since the mark was taken.
  void release_to(FarPtr mark);

  std::uint32_t largest_free() const;
  std::uint32_t total_free() const;

 private:
  static std::uint32_t round_up(std::uint32_t size);
  void merge_into_top();

  std::uint32_t base_;
  std::uint32_t end_;
  std::uint32_t top_;
  std::map<std::uint32_t, std::uint32_t> free_;  // start -> size, all below top_
};

}  // namespace trelk
