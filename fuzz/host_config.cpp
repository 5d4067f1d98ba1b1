// The host settings file: any text read, checked and applied, and a setting
// written into it (its name and value from the text's first line) read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/host_config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const trelk::HostConfig config = trelk::parse_host_config(text);
  trelk::HostOptions options;
  static_cast<void>(trelk::apply_host_config(config, options));

  const std::string_view first = text.substr(0, text.find('\n'));
  const auto eq = first.find('=');
  if (eq == std::string_view::npos) return 0;
  const std::string name(first.substr(0, eq));
  const std::string value(first.substr(eq + 1));
  if (trelk::check_host_setting(name, value)) return 0;
  // A setting the check takes reads back from the file it was written into.
  const std::string written = trelk::with_host_setting(text.substr(first.size()), name, value);
  const trelk::HostConfig again = trelk::parse_host_config(written);
  if (!config.error && again.error) std::abort();
  return 0;
}
