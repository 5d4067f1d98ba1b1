#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace trelk {
namespace {

// Copies follow the offset's wrap inside their segment and reach the video
// window through the card, whether they start in it, end in it or cross its edge.
TEST(Memory, CopiesWrapAtTheSegmentAndReachTheVideoWindow) {
  struct Case {
    const char* what;
    FarPtr at;
    std::size_t size;
  };
  const Case cases[] = {
      {"plain RAM", {0x2000, 0x0010}, 40},
      {"wrapping at the segment's end", {0x2000, 0xFFF0}, 40},
      {"ending in the window", {0x9FFF, 0x0000}, 40},
      {"inside the window, wrapping", {0xA000, 0xFFF8}, 16},
  };
  for (const Case& c : cases) {
    Machine machine({});
    std::vector<std::uint8_t> bytes(c.size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    machine.memory().copy_in(c.at, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_EQ(machine.memory().read8(c.at.plus(static_cast<std::uint16_t>(i))), bytes[i]) << c.what << ", byte " << i;
    }
    std::vector<std::uint8_t> back(c.size);
    machine.memory().copy_out(c.at, back);
    EXPECT_EQ(back, bytes) << c.what;
  }
}

}  // namespace
}  // namespace trelk
