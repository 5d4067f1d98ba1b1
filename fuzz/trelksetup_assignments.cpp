// trelksetup's NAME=VALUE assignments, one a line, on one record; then every
// field as the record describes it, set again: what is shown is what set takes,
// and setting it changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "trelksetup/named_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace setup = trelk::setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  trelk::SettingsRecord record = setup::setup_defaults();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    static_cast<void>(setup::apply_setting(record, text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const auto before = record.encode();
  for (const setup::Field& field : setup::describe(record)) {
    const bool settable = std::find(std::begin(setup::kSettingNames), std::end(setup::kSettingNames), field.name) !=
                          std::end(setup::kSettingNames);
    if (!settable || field.value.starts_with("unknown")) continue;
    if (setup::apply_setting(record, field.name + "=" + field.value)) std::abort();
  }
  if (record.encode() != before) std::abort();
  return 0;
}
