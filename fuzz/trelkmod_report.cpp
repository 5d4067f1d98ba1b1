// trelkmod's report of a module read in either form (the first byte picks
// it): the warnings and the info, written nowhere.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "trelkmod/module_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto form = data[0] & 1 ? trelk::modfile::Form::kPacked : trelk::modfile::Form::kTracker;
  std::string error;
  const auto module = trelk::modfile::Parse({data + 1, size - 1}, form, error);
  if (!module) return 0;
  std::ostringstream out;
  trelk::mod::print_warnings(out, trelk::mod::check_module(*module));
  trelk::mod::print_info(out, *module, form);
  return 0;
}
