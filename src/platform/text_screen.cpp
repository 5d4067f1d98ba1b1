/*
 * Draws characters straight into the machine's text memory and keeps the cursor in the BIOS data
 * area. The object holds no copy of either, so put reads the cursor, acts on the character,
 * scrolls when the row passes the bottom, and writes the cursor back for the next one.
 */
#include "platform/text_screen.h"

#include "platform/bios_data.h"

namespace trelk {

FarPtr TextScreen::cell(int column, int row) const {
  // A cell is two bytes, character then attribute; column 79 of row 24 starts at (24 * 80 + 79) *
  // 2 = 3998.
  return {kSegment, static_cast<std::uint16_t>((row * kColumns + column) * 2)};
}

void TextScreen::clear() {
  auto cells = memory_.write_span({kSegment, 0}, kColumns * kRows * 2);
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = kDefaultAttribute;
  }
  set_cursor(0, 0);
}

int TextScreen::cursor_column() { return memory_.read8(bios_data::kCursorPosition); }
int TextScreen::cursor_row() { return memory_.read8(bios_data::kCursorPosition.plus(1)); }

void TextScreen::set_cursor(int column, int row) {
  memory_.write8(bios_data::kCursorPosition, static_cast<std::uint8_t>(column));
  memory_.write8(bios_data::kCursorPosition.plus(1), static_cast<std::uint8_t>(row));
}

void TextScreen::put_at(int column, int row, char c, std::uint8_t attribute) {
  memory_.write8(cell(column, row), static_cast<std::uint8_t>(c));
  memory_.write8(cell(column, row).plus(1), attribute);
}

void TextScreen::scroll_up() {
  auto cells = memory_.write_span({kSegment, 0}, kColumns * kRows * 2);
  const std::size_t row_bytes = kColumns * 2;
  // Source and target overlap, so the copy must run upward: each byte is read before it is
  // overwritten.
  for (std::size_t i = 0; i + row_bytes < cells.size(); ++i) cells[i] = cells[i + row_bytes];
  for (std::size_t i = cells.size() - row_bytes; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = kDefaultAttribute;
  }
}

void TextScreen::put(char c, std::uint8_t attribute) {
  int column = cursor_column();
  int row = cursor_row();
  switch (c) {
    case '\r':
      column = 0;
      break;
    case '\n':
      ++row;
      break;
    case '\b':
      if (column > 0) --column;
      break;
    case '\a':
      break;
    default:
      put_at(column, row, c, attribute);
      // The wrap comes as soon as column 79 is filled, not at the next character, so a character
      // in the bottom right cell scrolls the screen at once.
      if (++column == kColumns) {
        column = 0;
        ++row;
      }
  }
  if (row == kRows) {
    scroll_up();
    row = kRows - 1;
  }
  set_cursor(column, row);
}

void TextScreen::put(std::string_view text, std::uint8_t attribute) {
  for (const char c : text) put(c, attribute);
}

char TextScreen::char_at(int column, int row) { return static_cast<char>(memory_.read8(cell(column, row))); }

std::uint8_t TextScreen::attribute_at(int column, int row) { return memory_.read8(cell(column, row).plus(1)); }

std::vector<std::string> TextScreen::rows() {
  std::vector<std::string> result;
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column) line += char_at(column, row);
    // On a blank row the search returns npos, and npos + 1 wraps to 0, which erases the whole
    // line.
    line.erase(line.find_last_not_of(' ') + 1);
    result.push_back(line);
  }
  return result;
}

}  // namespace trelk
