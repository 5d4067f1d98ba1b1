/*
 * Reads a frame set from a bank member into paragraph blocks and hands the frames out by number.
 * LoadFrames fills FrameTable, frame() turns an entry into a far pointer, and DrawFrame draws from
 * such a pointer without looking at the table.
 */
#include "gfx/frames.h"

#include "gfx/image_blit.h"
#include "gfx/image_record.h"
#include "support/video_mode.h"

namespace trelk {

FrameSet::FrameSet(Machine& machine, BankReader& bank, ParagraphMemory& paragraphs)
    : machine_(machine), bank_(bank), paragraphs_(paragraphs) {}

void FrameSet::memory_error() {
  SetTextMode(machine_);
  machine_.run_time().write_line(kMemoryError);
  machine_.run_time().halt(kMemoryErrorCode);
}

void FrameSet::LoadFrames(std::string_view name) {
  ClearFrameTable();
  bank_.BankOpen(name);
  for (std::size_t k = 0; k < kTableSize && bank_.BankEof == 0; ++k) {
    const std::optional<std::uint16_t> size = PeekRecordSize(bank_);
    if (!size) break;
    std::uint16_t segment = 0;
    if (!paragraphs_.TryAllocParagraphs(segment, *size)) memory_error();
    // The 4 header bytes go into the block too, since PeekRecordSize went back over them;
    // DrawFrame takes the size from there.
    if (ReadRecord(bank_, FarPtr{segment, 0}, *size) < *size) {
      paragraphs_.FreeParagraphs(segment);
      break;
    }
    // Entered only once the whole record is in, so a listed frame is complete.
    FrameTable[k] = segment;
  }
  bank_.BankClose();
}

void FrameSet::DrawFrame(FarPtr frame, FarPtr destination, std::int16_t x, std::int16_t y) {
  DrawClipped(machine_.memory(), frame, destination, x, y);
}

std::optional<FarPtr> FrameSet::frame(std::uint8_t code) const {
  if (FrameTable[code] == 0) return std::nullopt;
  return FarPtr{FrameTable[code], 0};
}

}  // namespace trelk
