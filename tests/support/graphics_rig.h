#pragma once
// The program's units on a fresh machine over a bank in a folder of its own,
// the graphics units started as the program starts them: the frame of the
// graphics tests.
#include <cstdint>
#include <span>
#include <vector>

#include "app/unit_stack.h"
#include "base/settings_record.h"
#include "platform/machine.h"
#include "support/bank_builder.h"
#include "support/picture_files.h"
#include "support/rig_machine.h"

namespace trelk::testing {

inline constexpr FarPtr kWindow{0xA000, 0};
inline constexpr std::size_t kPageBytes = 0x10000;

struct RigOptions {
  std::vector<Member> members{};  // the bank; none: no trelk.-0 at all
  SettingsRecord settings{};
  SvgaCard card = SvgaCard::kTseng;
  std::uint32_t heap_kb = 512;
  bool picture_mode = true;  // ScreenInit has run
};

class GraphicsRig : public RigMachine, public UnitStack {
 public:
  explicit GraphicsRig(RigOptions options = {});

  // Byte `offset` of video RAM page `page`, whatever the window shows.
  std::uint8_t vram(int page, std::size_t offset);
  std::uint8_t screen(int x, int y) { return vram(0, static_cast<std::size_t>(y) * 320 + x); }
  // The 768 bytes the DAC holds, read without port traffic.
  Palette dac();
  // A heap block holding the image as a sprite or frame record.
  FarPtr place(const Image& image);
  // Fills page `page` (all 64 KiB) with `value` through the window; the
  // write page is 0 afterwards.
  void fill_page(int page, std::uint8_t value);

  // The number of the vertical retrace under way (or last begun).
  std::int64_t retrace() { return machine.now() * Vga::kRefreshHz / kTicksPerSecond; }
};

}  // namespace trelk::testing
