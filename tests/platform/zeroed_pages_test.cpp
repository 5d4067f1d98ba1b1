#include "platform/zeroed_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace trelk {
namespace {

// The machine builds its memories again for every run in one process: a block
// that came back from an earlier, written one must still start zeroed.
TEST(ZeroedPages, EveryBlockStartsZeroedEvenAfterAWrittenOneWasFreed) {
  for (const std::size_t size : {std::size_t{1} << 20, std::size_t{4097}, std::size_t{1}}) {
    for (int round = 0; round < 3; ++round) {
      ZeroedPages pages(size);
      ASSERT_EQ(pages.size(), size);
      EXPECT_TRUE(std::ranges::all_of(pages.bytes(), [](std::uint8_t b) { return b == 0; })) << size;
      std::ranges::fill(pages.bytes(), std::uint8_t{0xA5});
      EXPECT_EQ(pages.data()[size - 1], 0xA5);
    }
  }
}

// A mode set clears video memory: the range reads as zeros and nothing
// outside it changes, whether it covers whole pages, parts of pages or runs
// past the end of the block.
TEST(ZeroedPages, ClearZeroesExactlyItsRange) {
  struct Case {
    std::size_t offset;
    std::size_t size;
  };
  constexpr std::size_t kSize = 3 * 4096 + 100;
  for (const Case c : {Case{0, kSize}, Case{10, 20}, Case{100, 2 * 4096}, Case{4096, 4096}, Case{4000, 200},
                       Case{3 * 4096 + 50, 1000}, Case{kSize + 5, 10}, Case{7, 0}}) {
    ZeroedPages pages(kSize);
    std::ranges::fill(pages.bytes(), std::uint8_t{0xA5});
    pages.clear(c.offset, c.size);
    for (std::size_t i = 0; i < kSize; ++i) {
      const bool inside = i >= c.offset && i - c.offset < c.size;
      ASSERT_EQ(pages.data()[i], inside ? 0 : 0xA5) << "byte " << i << " of " << c.offset << "+" << c.size;
    }
  }
}

TEST(ZeroedPages, AnEmptyBlockHoldsNothing) {
  ZeroedPages pages(0);
  EXPECT_TRUE(pages.bytes().empty());
}

}  // namespace
}  // namespace trelk
