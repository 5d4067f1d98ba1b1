/*
 * Reads and writes whole files for the commands. Output is committed only after all parts are
 * written, and an OutputFileError becomes a Failure with kExitFailed.
 */
#include "command.h"

#include "system/input_file.h"
#include "system/output_file.h"

namespace trelk::mod {

Bytes read_file(const std::string& path) { return read_whole_file(path, kMostInputBytes, "any module"); }

void write_file(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts) {
  try {
    trelk::OutputFile out(path);
    for (const auto part : parts) out.write(part);
    out.commit();
  } catch (const trelk::OutputFileError& error) {
    throw Failure(kExitFailed, error.what());
  }
}

}  // namespace trelk::mod
