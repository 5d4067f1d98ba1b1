#include "app/score_argument.h"

#include <cctype>

namespace trelk {

namespace {

int digit_value(char c, int base) {
  const auto u = static_cast<unsigned char>(c);
  int v = 99;
  if (std::isdigit(u)) v = c - '0';
  else if (std::isxdigit(u)) v = std::toupper(u) - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::int32_t ScoreFromArgument(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool signed_text = false;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    signed_text = true;
    negative = text[i++] == '-';
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  // A sign makes the text a value, which must fit in a signed 32-bit number;
  // bare hexadecimal is a bit pattern of up to 32 bits.
  const bool bit_pattern = base == 16 && !signed_text;
  const std::uint64_t limit = bit_pattern ? 0xFFFF'FFFFull : (negative ? 0x8000'0000ull : 0x7FFF'FFFFull);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = digit_value(text[i], base);
    if (d < 0) return 0;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (value > limit) return 0;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace trelk
