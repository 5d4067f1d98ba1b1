/*
 * Runs one table of argument texts through ScoreFromArgument, where a text that is refused gives
 * 0, just as an empty one does. An unsigned "$" number is taken as a 32-bit pattern, so
 * "$FFFFFFFF" gives -1, while "$100000000" needs 33 bits and gives 0. Leading spaces are skipped,
 * a trailing one is refused.
 */
#include "app/score_argument.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

TEST(ScoreFromArgument, ReadsAsTheRunTimeDoes) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"900", 900},
      {"  42", 42},
      {"+17", 17},
      {"-5", -5},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12a", 0},
      {"12 ", 0},
      {"$", 0},
      {"-", 0},
      {"$G1", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$100000000", 0},
      {"1.5", 0},
      // A sign applies to the value, so a signed "$" number must fit too.
      {"-$80000000", INT32_MIN},
      {"-$80000001", 0},
      {"-$FFFFFFFF", 0},
      {"+$7FFFFFFF", INT32_MAX},
      {"+$80000000", 0},
      {"$80000000", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreFromArgument(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace trelk
