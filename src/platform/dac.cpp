#include "platform/dac.h"

namespace trelk {

namespace {
constexpr std::uint8_t kHalf = 0x2A;   // 2/3 of full scale
constexpr std::uint8_t kThird = 0x15;  // 1/3, the intensity bit's share
constexpr int kTextColours = 16;
constexpr int kBrown = 6;  // dark yellow shows as brown: half green
}  // namespace

void Dac::set_write_index(std::uint8_t index) {
  write_index_ = index;
  write_component_ = 0;
  reading_ = false;
}

void Dac::set_read_index(std::uint8_t index) {
  read_index_ = index;
  read_component_ = 0;
  reading_ = true;
}

std::uint8_t Dac::read_data() {
  const std::uint8_t value = entries_[read_index_][read_component_];
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_index_;
  }
  return value;
}

void Dac::set_entry(std::uint8_t index, const Entry& rgb) {
  for (int c = 0; c < 3; ++c) entries_[index][c] = rgb[c] & kMaxValue;
  ++changes_;
}

void Dac::load_default() {
  entries_ = {};
  ++changes_;
  // Colour i of the text palette: bit 2 red, bit 1 green, bit 0 blue, bit 3 brighter.
  for (int i = 0; i < kTextColours; ++i) {
    const std::uint8_t bright = (i & 0b1000) ? kThird : 0;
    const auto level = [&](int bit) -> std::uint8_t { return ((i >> bit) & 1) ? kHalf + bright : bright; };
    entries_[i] = {level(2), level(1), level(0)};
  }
  entries_[kBrown][1] = kThird;
}

}  // namespace trelk
