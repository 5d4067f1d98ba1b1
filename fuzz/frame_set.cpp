// A frame set from the bank, loaded into the frame table, then every frame
// drawn clipped, and a text of all 256 codes in the frame font.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run("TRELK1.JFT", data, size, [](trelk::Machine&, trelk::fuzzing::Units& units) {
    units.frames.LoadFrames("trelk1.jft");
    for (std::size_t code = 0; code < trelk::FrameSet::kTableSize; ++code) {
      const auto frame = units.frames.frame(static_cast<std::uint8_t>(code));
      if (!frame) continue;
      units.frames.DrawFrame(*frame, trelk::FrameFont::kScreen, -3, 197);
      units.frames.DrawFrame(*frame, trelk::FrameFont::kScreen, 300, -2);
    }
    std::string all_codes;
    for (int code = 255; code >= 0; --code) all_codes.push_back(static_cast<char>(code));
    units.frame_font.DrawFrameText(95, 180, "Enter your name");
    units.frame_font.DrawFrameText(-40, 0, all_codes);
  });
  return 0;
}
