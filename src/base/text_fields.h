#pragma once
// The fields of what people type: option values, lines of a settings file or
// a key script.
#include <charconv>
#include <optional>
#include <string_view>

namespace trelk {

// What separates words; a line read from a file may end in a CR.
inline constexpr std::string_view kBlanks = " \t\r";

inline std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// `text` as a whole number of `Number` in `base`, when it is nothing else:
// no blanks, no "+", at least one digit, within the type's range. A signed
// type takes a leading "-".
template <typename Number>
std::optional<Number> whole_number(std::string_view text, int base = 10) {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace trelk
