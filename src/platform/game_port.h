#pragma once
// The game port at 201h. A write starts the four one-shots; each stays high
// (bits 0 to 3: stick A X and Y, stick B X and Y) for a time set by its axis's
// resistance, 24.2 us plus 11 us per kilohm over 0 to 100 kilohm, so a loop
// that counts reads until a bit falls gets a count that depends on how fast
// the machine reads ports. Bits 4 to 7 are the buttons (A 1, A 2, B 1, B 2),
// 0 while held. A stick that is not attached never lets its bits fall and
// holds no button.
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace trelk {

class GamePort : public PortDevice {
 public:
  static constexpr std::uint16_t kPort = 0x201;
  static constexpr int kSticks = 2;
  static constexpr int kAxes = 2;                    // per stick: X, Y
  static constexpr int kButtons = 2;                 // per stick
  static constexpr std::int16_t kFullLeft = -32768;  // or fully up
  static constexpr std::int16_t kCentre = 0;
  static constexpr std::int16_t kFullRight = 32767;  // or fully down

  GamePort(PortBus& bus, Clock& clock);
  GamePort(const GamePort&) = delete;
  GamePort& operator=(const GamePort&) = delete;

  void attach(int stick, bool attached);
  void set_axis(int stick, int axis, std::int16_t position);
  void set_button(int stick, int button, bool held);

  // How long an axis's one-shot stays high at `position`.
  static Ticks one_shot_ticks(std::int16_t position);

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Stick {
    bool attached = false;
    std::array<std::int16_t, kAxes> axis{};
    std::array<bool, kButtons> held{};
  };
  static bool valid(int stick) { return stick >= 0 && stick < kSticks; }

  Clock& clock_;
  PortClaim claim_;
  std::array<Stick, kSticks> sticks_{};
  std::array<Ticks, kSticks * kAxes> falls_at_{};  // one-shots are low until the first write
};

}  // namespace trelk
