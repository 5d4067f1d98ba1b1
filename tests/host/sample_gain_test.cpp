/*
 * Puts one set of samples, with both 16-bit extremes in it, through the gain at several
 * percentages and compares the whole output.
 */
#include "window/sample_gain.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

using Samples = std::vector<std::int16_t>;

TEST(SampleGain, ScalesMutesAndClips) {
  const Samples in = {0, 1000, -1000, 32767, -32768};
  struct Case {
    int percent;
    Samples expected;
  };
  // At 50, 32767 gives 16383.5 and the fraction is dropped; at 200, both extremes clip.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0}},
      {50, {0, 500, -500, 16383, -16384}},
      {100, in},
      {200, {0, 2000, -2000, 32767, -32768}},
  };
  for (const Case& c : cases) {
    Samples out;
    SampleGain(c.percent).apply(in, out);
    EXPECT_EQ(out, c.expected) << c.percent;
  }
  EXPECT_TRUE(SampleGain(100).changes_nothing());
  EXPECT_FALSE(SampleGain(99).changes_nothing());
}

}  // namespace
}  // namespace trelk
