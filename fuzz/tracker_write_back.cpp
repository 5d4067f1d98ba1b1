// A module read in either form (the first byte picks it) and written back as
// a tracker file: what is written reads back, and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using trelk::modfile::Form;
  if (size == 0) return 0;
  const Form form = data[0] & 1 ? Form::kPacked : Form::kTracker;
  std::string error;
  const auto module = trelk::modfile::Parse({data + 1, size - 1}, form, error);
  if (!module) return 0;
  const auto written = trelk::modfile::Serialize(*module, Form::kTracker);
  const auto again = trelk::modfile::Parse(written, Form::kTracker, error);
  if (!again || trelk::modfile::Serialize(*again, Form::kTracker) != written) std::abort();
  return 0;
}
