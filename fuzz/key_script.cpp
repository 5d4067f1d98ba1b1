// The key-script parser on any text, and the keyboard's codes for what it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trelk::KeyScript script = trelk::parse_key_script({reinterpret_cast<const char*>(data), size});
  if (!script.error) static_cast<void>(trelk::keyboard_keys(script.events));
  static_cast<void>(trelk::missing_device(script.controls, false, false));
  return 0;
}
