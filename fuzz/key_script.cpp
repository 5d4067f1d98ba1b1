// The key-script parser on any text, and each event it read written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trelk::KeyScript script = trelk::parse_key_script({reinterpret_cast<const char*>(data), size});
  static_cast<void>(trelk::missing_device(script, false, false));
  for (const trelk::ScriptEvent& event : script.events) {
    const trelk::TimedInput input{event.at, event.event};
    const trelk::KeyScript again = trelk::parse_key_script(trelk::script_line(input));
    if (again.error || again.events.size() != 1 || again.events[0].at != input.at ||
        again.events[0].event != input.event) {
      std::abort();
    }
  }
  return 0;
}
