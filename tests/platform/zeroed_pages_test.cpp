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

TEST(ZeroedPages, AnEmptyBlockHoldsNothing) {
  ZeroedPages pages(0);
  EXPECT_TRUE(pages.bytes().empty());
}

}  // namespace
}  // namespace trelk
