#pragma once
// INT 10h, the video BIOS: mode set and query (modes 3, 12h and 13h), teletype
// output, screen blanking (12h with BL=36h) and grey summing of the DAC
// (101Bh). The mode byte lives in the BIOS data area; mode 3 is the 80x25
// colour text screen.
#include <cstdint>
#include <functional>

#include "platform/registers.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace trelk {

class BiosVideo {
 public:
  static constexpr std::uint8_t kTextMode = Vga::kTextMode;

  BiosVideo(Memory& memory, TextScreen& screen, Vga& vga, std::function<void()> safe_point);

  void int10(Registers& regs);
  std::uint8_t mode();
  // A mode the card does not have leaves everything as it was.
  void set_mode(std::uint8_t mode);
  // Registers first .. first + count - 1 (stopping at 255) become grey: each
  // takes 30 % of its red, 59 % of its green and 11 % of its blue, rounded.
  void sum_to_grey(std::uint16_t first, std::uint16_t count);

 private:
  void palette_service(Registers& regs);
  void alternate_select(Registers& regs);

  Memory& memory_;
  TextScreen& screen_;
  Vga& vga_;
  std::function<void()> safe_point_;
};

}  // namespace trelk
