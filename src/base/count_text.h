#pragma once
// A count in a message, with the word that agrees with it: "1 sample",
// "2 samples", "0 bytes".
#include <cstddef>
#include <string>
#include <string_view>

namespace trelk {

inline std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace trelk
