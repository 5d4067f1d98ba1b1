/*
 * Assembles bytes from the DSP port into whole commands, holding a partial one between calls.
 */
#include "platform/dsp_command.h"

namespace trelk {

int DspCommandReader::data_bytes(std::uint8_t code) {
  switch (code) {
    case dsp_command::kTimeConstant:
      return 1;
    case dsp_command::kSingleCycleOutput:
      return 2;
    default:
      return 0;
  }
}

std::optional<DspCommand> DspCommandReader::take(std::uint8_t byte) {
  if (needed_ == 0) {
    command_ = {byte, 0};
    needed_ = data_bytes(byte);
    taken_ = 0;
    if (needed_ == 0) return command_;
    return std::nullopt;
  }
  // The first byte is lowest: after 14h, FFh then 07h give 0x07FF, a length of 2048.
  command_.argument = static_cast<std::uint16_t>(command_.argument | (byte << (8 * taken_)));
  ++taken_;
  if (--needed_ > 0) return std::nullopt;
  return command_;
}

}  // namespace trelk
