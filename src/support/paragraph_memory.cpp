/*
 * Hands out memory by segment alone, with data starting at offset 0. The paragraph before the data
 * records the heap block's address and size, so FreeParagraphs needs nothing but the segment.
 */
#include "support/paragraph_memory.h"

namespace trelk {

std::uint16_t ParagraphMemory::reserve(std::uint32_t size) {
  // A size that wraps in 16 bits would hand out less than the caller uses.
  if (size > 0xFFFF) run_time_.halt(RunTime::kHeapOverflow);
  const FarPtr block = run_time_.get_mem(size);
  const FarPtr header{block.segment, 0};
  memory_.write16(header.plus(kHeaderOffset), block.offset);
  memory_.write16(header.plus(kHeaderSegment), block.segment);
  memory_.write16(header.plus(kHeaderSize), static_cast<std::uint16_t>(size));
  return static_cast<std::uint16_t>(block.segment + 1);
}

// The extra paragraph holds the header: 4094 paragraphs take 65,520 bytes, while 4095 would need
// 65,536 and halt the program.
std::uint16_t ParagraphMemory::AllocParagraphs(std::uint16_t n) { return reserve((std::uint32_t{n} + 1) * 16); }

bool ParagraphMemory::TryAllocParagraphs(std::uint16_t& segment, std::uint16_t bytes) {
  if (std::uint32_t{bytes} > run_time_.mem_avail()) return false;
  segment = reserve(std::uint32_t{bytes} + 16);
  return true;
}

void ParagraphMemory::FreeParagraphs(std::uint16_t segment) {
  // The segment must come from reserve, with its header paragraph still intact.
  const FarPtr header{static_cast<std::uint16_t>(segment - 1), 0};
  const FarPtr block{memory_.read16(header.plus(kHeaderSegment)), memory_.read16(header.plus(kHeaderOffset))};
  run_time_.free_mem(block, memory_.read16(header.plus(kHeaderSize)));
}

}  // namespace trelk
