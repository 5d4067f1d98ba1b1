#pragma once
// The bytes written to the DSP's command port: a command byte, then as many
// data bytes as the command takes. Commands the card here does not know take
// no data bytes and are dropped by whoever runs them.
#include <cstdint>
#include <optional>

namespace trelk {

namespace dsp_command {
inline constexpr std::uint8_t kTimeConstant = 0x40;       // + time constant
inline constexpr std::uint8_t kSingleCycleOutput = 0x14;  // + length - 1, low byte first
inline constexpr std::uint8_t kHalt = 0xD0;
inline constexpr std::uint8_t kSpeakerOn = 0xD1;
}  // namespace dsp_command

struct DspCommand {
  std::uint8_t code = 0;
  std::uint16_t argument = 0;  // the data bytes, the first one lowest
  friend bool operator==(const DspCommand&, const DspCommand&) = default;
};

class DspCommandReader {
 public:
  // The command that `byte` completes, if it completes one.
  std::optional<DspCommand> take(std::uint8_t byte);
  // After a DSP reset a new command begins.
  void reset() { needed_ = 0; }

  static int data_bytes(std::uint8_t code);

 private:
  DspCommand command_;
  int needed_ = 0;  // data bytes still to come
  int taken_ = 0;   // data bytes taken so far
};

}  // namespace trelk
