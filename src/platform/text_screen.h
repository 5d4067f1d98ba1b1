#pragma once
// The 80x25 colour text screen at B800:0000 with the BIOS cursor of page 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"

namespace trelk {

class TextScreen {
 public:
  static constexpr std::uint16_t kSegment = 0xB800;
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kDefaultAttribute = 0x07;

  explicit TextScreen(Memory& memory) : memory_(memory) {}

  void clear();
  // Teletype output at the cursor: CR, LF, BS and BEL act; the screen scrolls.
  void put(char c, std::uint8_t attribute);
  void put(std::string_view text, std::uint8_t attribute);
  void put_at(int column, int row, char c, std::uint8_t attribute);

  int cursor_column();
  int cursor_row();
  void set_cursor(int column, int row);

  char char_at(int column, int row);
  std::uint8_t attribute_at(int column, int row);
  // Every row's characters, trailing blanks removed.
  std::vector<std::string> rows();

 private:
  FarPtr cell(int column, int row) const;
  void scroll_up();

  Memory& memory_;
};

}  // namespace trelk
