/*
 * Checks that whole_number gives a value only for text that is a number from end to end and fits
 * the type, and that trimmed leaves inner blanks alone.
 */
#include "base/text_fields.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trelk {
namespace {

TEST(TextFields, AWholeNumberIsTakenOnlyWhenTheTextIsNothingElse) {
  struct Case {
    std::string_view text;
    int base;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"42", 10, 42},
      {"-7", 10, -7},
      {"2F0", 16, 0x2F0},
      {"0", 10, 0},
      {"", 10, std::nullopt},
      {"-", 10, std::nullopt},
      {"+5", 10, std::nullopt},
      {" 5", 10, std::nullopt},
      {"5 ", 10, std::nullopt},
      {"12x", 10, std::nullopt},
      {"2F0", 10, std::nullopt},
      {"99999999999999999999", 10, std::nullopt},
  };
  // The base decides: "2F0" is 752 in base 16 and nothing in base 10.
  for (const Case& c : cases) EXPECT_EQ(whole_number<std::int64_t>(c.text, c.base), c.value) << c.text;
  // A 32-bit int ends at 2,147,483,647.
  EXPECT_EQ(whole_number<int>("3000000000"), std::nullopt) << "beyond the type";
  EXPECT_EQ(whole_number<unsigned>("-1"), std::nullopt) << "no sign for an unsigned type";
}

TEST(TextFields, TrimmedDropsBlanksAtBothEndsOnly) {
  // The carriage return counts as a blank, so a line ending in CR LF loses it too.
  EXPECT_EQ(trimmed(" \tscaling = sharp \r"), "scaling = sharp");
  EXPECT_EQ(trimmed("a  b"), "a  b");
  EXPECT_EQ(trimmed(" \t\r "), "");
  EXPECT_EQ(trimmed(""), "");
}

}  // namespace
}  // namespace trelk
