#pragma once
// INT 10h, the video BIOS: mode set and query and teletype output. The mode
// byte lives in the BIOS data area; mode 3 is the 80x25 colour text screen.
#include <cstdint>
#include <functional>

#include "platform/registers.h"
#include "platform/text_screen.h"

namespace trelk {

class BiosVideo {
 public:
  static constexpr std::uint8_t kTextMode = 0x03;

  BiosVideo(Memory& memory, TextScreen& screen, std::function<void()> safe_point);

  void int10(Registers& regs);
  std::uint8_t mode();
  void set_mode(std::uint8_t mode);

 private:
  Memory& memory_;
  TextScreen& screen_;
  std::function<void()> safe_point_;
};

}  // namespace trelk
