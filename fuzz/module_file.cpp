// trelkmod's reader of modules, in both forms, and the packed form written back
// from what it read: the first input byte picks the form, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto form = data[0] & 1 ? trelk::modfile::Form::kPacked : trelk::modfile::Form::kTracker;
  std::string error;
  const auto module = trelk::modfile::Parse({data + 1, size - 1}, form, error);
  if (module) static_cast<void>(trelk::modfile::Serialize(*module, trelk::modfile::Form::kPacked));
  return 0;
}
