// gameover's command line: the input's NUL-separated pieces as its arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"gameover"};
  std::string piece;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(static_cast<char>(data[i]));
    }
  }
  // The last piece has no NUL to end it, so it is added here, even when empty: "a" and a NUL give
  // "a" and "".
  args.push_back(piece);
  // The result is dropped, so an input fails only by a crash or an escaping exception.
  static_cast<void>(trelk::parse_host_options(args));
  return 0;
}
