#pragma once
// 256-colour PCX pictures, as far as this program reads them:
//
//   offset         size  use
//   0                12  not read
//   12                2  width in pixels (the standard's horizontal resolution field)
//   14                2  height in rows (its vertical resolution field)
//   16              112  not read
//   128               .  run-length coded pixels, row after row
//   size - 768      768  the palette: red, green, blue, 8 bits each
//
// A byte b with b AND C0h = C0h repeats the next byte (b AND 3Fh) times, any
// other byte is one pixel. A run may go past the end of its row; its excess
// lands on the next row in memory, which that row's own decoding overwrites.
#include <cstdint>
#include <string_view>

#include "bank/bank_reader.h"
#include "gfx/video.h"

namespace trelk {

class PcxLoader {
 public:
  static constexpr std::uint16_t kBufferSize = 2048;
  static constexpr std::uint16_t kSizeFields = 12;
  static constexpr std::uint16_t kPixelData = 128;

  PcxLoader(Machine& machine, BankReader& bank, VideoUnit& video);

  // Clears page 0 and shows it, applies the picture's palette (through the
  // grey conversion when the settings ask for it), then decodes the picture
  // into page 0. A picture wider than 320 pixels or taller than 200 rows is
  // cut to the screen; a damaged one stops decoding where its data ends.
  void LoadPcx(std::string_view name);

 private:
  class Input;
  void load_palette();
  void decode(std::uint16_t width, std::uint16_t height);

  Machine& machine_;
  BankReader& bank_;
  VideoUnit& video_;
};

}  // namespace trelk
