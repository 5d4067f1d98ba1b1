#pragma once
// Reading image records (sprites and frames: width, height, pixels) from the
// open bank member into the machine's memory.
#include <cstdint>
#include <optional>

#include "bank/bank_reader.h"

namespace trelk {

// The size of the record at the read position, header included, from its
// width and height; the position is left at the record's start (the header is
// read and skipped back over). Nothing when fewer than 4 bytes are left, or
// when the size does not fit in 16 bits.
std::optional<std::uint16_t> PeekRecordSize(BankReader& bank);

// Reads `size` bytes of the member into memory from `block` on; returns how
// many there were.
std::uint16_t ReadRecord(BankReader& bank, FarPtr block, std::uint16_t size);

}  // namespace trelk
