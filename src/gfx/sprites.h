#pragma once
// The sprite unit: the SpriteTable filled from a sprite bank (.bbk: Sprite
// records back to back, nothing else), and the blitters that draw sprites and
// copy screen rectangles and blocks of memory.
//
// A Sprite is one heap block: width (16-bit), height (16-bit), then
// width x height pixels row by row; 0 is transparent. The unit never frees
// them; a caller gets the memory back by resetting the heap to a mark.
#include <array>
#include <cstdint>
#include <string_view>

#include "bank/bank_reader.h"
#include "platform/machine.h"

namespace trelk {

class SpriteUnit {
 public:
  static constexpr std::size_t kTableSize = 101;  // entries 0 to 100
  static constexpr std::uint8_t kMemoryErrorCode = 255;
  static constexpr const char* kMemoryError = "error allocating memory:";
  static constexpr FarPtr kScreen{0xA000, 0};

  SpriteUnit(Machine& machine, BankReader& bank);

  // Start-up step: every entry null.
  void SpriteInit();

  // Fills the table from entry 0, one heap block of exactly its size per
  // sprite; entries past the bank's last sprite keep what they held. Loading
  // stops after entry 100, at a record cut short by the end of the file
  // (dropped, its block given back) and at a record whose size does not fit
  // in 16 bits. A sprite larger than the largest free block ends the program:
  // text mode, kMemoryError and the name, exit code 255, and the temporary
  // file of the bank reader stays behind.
  void LoadSpriteBank(std::string_view name);

  // Draws with colour 0 transparent, clipped to 320x200; rows are 320 bytes
  // apart whatever `row_length` says, as every caller passes 320. Neither
  // draw reads a null sprite: an entry that was never filled draws nothing.
  void DrawSprite(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y, std::uint16_t row_length);

  // Draws the sprite scaled to percent / 100 in 16.16 fixed point, colour 0
  // transparent, into a destination of `height` rows of `row_length` bytes.
  // Output pixel (i, j) shows source pixel (i * step >> 16, j * step >> 16)
  // with step = 6553600 / percent. What falls outside the destination is cut
  // off; a percent of 0 or below, or an empty output, draws nothing.
  void DrawSpriteScaled(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y, std::uint16_t row_length,
                        std::uint16_t height, std::int16_t percent);

  // The screen rectangle with corners (x1, y1) and (x2, y2), both included,
  // to and from a buffer of packed rows. 0 <= x1 <= x2 <= 319, 0 <= y1 <= y2 <= 199.
  void GetScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
  void PutScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);

  // `count` bytes, first byte first; the areas must not overlap.
  void CopyBlock(FarPtr source, FarPtr destination, std::uint16_t count);

  std::array<FarPtr, kTableSize> SpriteTable{};

 private:
  [[noreturn]] void memory_error(std::string_view name);
  void copy_rect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2, bool to_screen);

  Machine& machine_;
  BankReader& bank_;
};

}  // namespace trelk
