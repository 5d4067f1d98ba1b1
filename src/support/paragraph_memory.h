#pragma once
// Heap blocks whose usable area starts on a paragraph, so that a segment alone
// names it. The paragraph in front of the area (the BlockHeader) records the
// heap block that was reserved: offset at +10, segment at +12, size at +14.
#include <cstdint>

#include "platform/run_time.h"

namespace trelk {

class ParagraphMemory {
 public:
  static constexpr std::uint16_t kHeaderOffset = 10;
  static constexpr std::uint16_t kHeaderSegment = 12;
  static constexpr std::uint16_t kHeaderSize = 14;

  ParagraphMemory(RunTime& run_time, Memory& memory) : run_time_(run_time), memory_(memory) {}

  // Reserves (n + 1) x 16 bytes; no room, or a size past 16 bits (n of 4095
  // or more), ends the program (203).
  std::uint16_t AllocParagraphs(std::uint16_t n);
  // False, reserving nothing, when `bytes` is more than the total free heap.
  // That test leaves out the header, so a reservation that passes it can still
  // find no block and end the program (203), as does a size past 16 bits.
  bool TryAllocParagraphs(std::uint16_t& segment, std::uint16_t bytes);
  void FreeParagraphs(std::uint16_t segment);

 private:
  std::uint16_t reserve(std::uint32_t size);

  RunTime& run_time_;
  Memory& memory_;
};

}  // namespace trelk
