#pragma once
// The VGA's colour table: 256 registers of red, green and blue, 6 bits each.
// Port 3C8h sets the index that writes through 3C9h start from, 3C7h the index
// that reads start from; each three data bytes move their index on by one,
// wrapping from 255 to 0.
#include <array>
#include <cstdint>

namespace trelk {

class Dac {
 public:
  static constexpr int kEntries = 256;
  static constexpr std::uint8_t kMaxValue = 0x3F;
  using Entry = std::array<std::uint8_t, 3>;  // red, green, blue, each 0..63

  void set_write_index(std::uint8_t index);
  void set_read_index(std::uint8_t index);
  std::uint8_t write_index() const { return write_index_; }
  // What 3C7h reads: 03h after a read index was set, 00h after a write index.
  std::uint8_t state() const { return reading_ ? 0x03 : 0x00; }

  void write_data(std::uint8_t value) {  // bits 6 and 7 are dropped
    entries_[write_index_][write_component_] = value & kMaxValue;
    ++changes_;
    if (++write_component_ == 3) {
      write_component_ = 0;
      ++write_index_;
    }
  }
  std::uint8_t read_data();

  const Entry& entry(std::uint8_t index) const { return entries_[index]; }
  void set_entry(std::uint8_t index, const Entry& rgb);
  // Goes up with every change of a register.
  std::uint64_t changes() const { return changes_; }

  // The colours a mode set leaves: the 16 text colours, black above them.
  void load_default();

 private:
  std::array<Entry, kEntries> entries_{};
  std::uint8_t write_index_ = 0;
  std::uint8_t write_component_ = 0;  // 0..2
  std::uint8_t read_index_ = 0;
  std::uint8_t read_component_ = 0;  // 0..2
  bool reading_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace trelk
