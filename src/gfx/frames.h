#pragma once
// Frame sets (.jft): frames laid out as sprites (width, height, pixels), back
// to back with nothing else; the end of the member ends the set. Each frame
// is kept for the whole run in a paragraph block, so that its segment alone
// names it, and FrameTable holds that segment by frame number (0: none).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bank/bank_reader.h"
#include "platform/machine.h"
#include "support/paragraph_memory.h"

namespace trelk {

class FrameSet {
 public:
  static constexpr std::size_t kTableSize = 256;
  static constexpr std::uint8_t kMemoryErrorCode = 255;
  static constexpr const char* kMemoryError = "error allocating memory for frames";

  FrameSet(Machine& machine, BankReader& bank, ParagraphMemory& paragraphs);

  void ClearFrameTable() { FrameTable.fill(0); }

  // Empties the table and fills it from frame 0. Loading stops after frame
  // 255, when fewer than 4 bytes are left (so an empty member loads nothing),
  // at a frame cut short by the end of the member (dropped, its block given
  // back) and at a frame whose size does not fit in 16 bits. No room for a
  // frame ends the program: text mode, kMemoryError, exit code 255.
  void LoadFrames(std::string_view name);

  // Draws the frame at `frame` (its block's segment at offset 0) with colour 0
  // transparent, clipped to the 320x200 area at `destination`, rows 320 apart.
  void DrawFrame(FarPtr frame, FarPtr destination, std::int16_t x, std::int16_t y);

  // The frame of `code`, or nothing when none is loaded under that number.
  std::optional<FarPtr> frame(std::uint8_t code) const;

  std::array<std::uint16_t, kTableSize> FrameTable{};

 private:
  [[noreturn]] void memory_error();

  Machine& machine_;
  BankReader& bank_;
  ParagraphMemory& paragraphs_;
};

}  // namespace trelk
