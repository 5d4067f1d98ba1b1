#pragma once
// The list of a folder's entries, "entries.txt": one entry of the sprite bank
// or frame set a line, in order, either the name of its PNG in the folder or
// "empty WxH" for an entry with no pixels (a width or a height of 0). Blank
// lines are left out; "#" at the start of a line or after a space begins a
// comment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::art {

inline constexpr const char* kEntryListName = "entries.txt";

struct Entry {
  std::string file;  // empty: no pixels, of the size below
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

struct Size {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// "WxH" with W and H from 0 to 65535.
std::optional<Size> parse_size(std::string_view text);

// `notes[k]`, when there, goes as a comment after entry k.
std::string format_entries(const std::vector<Entry>& entries, const std::vector<std::string>& notes,
                           std::string_view heading);
// Throws Failure naming `name` and the line.
std::vector<Entry> parse_entries(std::string_view text, const std::string& name);

}  // namespace trelk::art
