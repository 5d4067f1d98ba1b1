/*
 * Exercises a heap over a range of linear addresses: allocation, release of single blocks and
 * release back to a mark. The caller has to pass a block's size again when releasing it, as the
 * heap takes it from there. Free space is the holes between blocks plus the room above the top,
 * and the tests watch both through total_free and largest_free.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

constexpr std::uint32_t kBase = 0x20000;

TEST(Heap, HandsOutBlocksInEightByteUnits) {
  Heap heap(kBase, 1024);
  const FarPtr a = *heap.allocate(3);
  const FarPtr b = *heap.allocate(9);
  // 3 bytes take one unit of 8 and 9 bytes take two, 24 in all, so the second block starts 8 above
  // the first.
  EXPECT_EQ(a.linear(), kBase);
  EXPECT_EQ(b.linear(), kBase + 8);
  EXPECT_TRUE(b.offset == 0 || b.offset == 8);
  EXPECT_EQ(heap.total_free(), 1024u - 24);
  EXPECT_FALSE(heap.allocate(1024).has_value());
  // Adding 7 to 0xFFFFFFF9 in 32 bits wraps to 0, so the size must be tested before rounding, or a
  // huge request would pass as an empty one.
  EXPECT_FALSE(heap.allocate(0xFFFF'FFF9).has_value()) << "a size that rounds past 32 bits is still too large";
  EXPECT_THROW(heap.release_block(a, 0xFFFF'FFF9), std::invalid_argument);
  EXPECT_EQ(heap.total_free(), 1024u - 24);
}

TEST(Heap, FreedBlocksAreReusedAndMerged) {
  Heap heap(kBase, 1024);
  const FarPtr a = *heap.allocate(16);
  const FarPtr b = *heap.allocate(16);
  *heap.allocate(16);
  // The third block stays allocated and keeps the freed space from joining the room above. The two
  // neighbours of 16 merge into one hole of 32.
  heap.release_block(a, 16);
  heap.release_block(b, 16);
  EXPECT_EQ(heap.total_free(), 1024u - 16);
  EXPECT_EQ(heap.largest_free(), 1024u - 48) << "the hole of 32 is smaller than the space above";
  EXPECT_EQ(heap.allocate(32)->linear(), a.linear()) << "first fit takes the merged hole";
}

TEST(Heap, ReleaseToAMarkGivesBackEverythingAfterIt) {
  Heap heap(kBase, 4096);
  *heap.allocate(100);
  const std::uint32_t free_at_mark = heap.total_free();
  const FarPtr mark = heap.mark();
  for (int i = 0; i < 10; ++i) *heap.allocate(64);
  heap.release_to(mark);
  // The 100 bytes took 104, so 3992 are free at the mark and again after the ten blocks are
  // dropped.
  EXPECT_EQ(heap.total_free(), free_at_mark);
  EXPECT_EQ(heap.largest_free(), free_at_mark);
}

TEST(Heap, FreeingTheTopBlockLowersTheTop) {
  Heap heap(kBase, 256);
  const FarPtr a = *heap.allocate(64);
  heap.release_block(a, 64);
  EXPECT_EQ(heap.mark().linear(), kBase);
  EXPECT_EQ(heap.largest_free(), 256u);
}

}  // namespace
}  // namespace trelk
