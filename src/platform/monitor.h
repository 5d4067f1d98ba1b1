#pragma once
// What the monitor shows: in a graphics mode the VGA's displayed 320x200
// picture through the DAC (black while the screen is off; mode 12h shows its
// memory as mode 13h would, which after its clearing mode set is black), in
// text mode the 80x25 characters of the text screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_screen.h"
#include "platform/vga.h"

namespace trelk {

struct Frame {
  enum class Kind : std::uint8_t { kPicture, kText };
  static constexpr int kTextColumns = TextScreen::kColumns;
  static constexpr int kTextRows = TextScreen::kRows;

  Kind kind = Kind::kPicture;
  // kPicture: Vga::kWidth x Vga::kHeight pixels, 3 bytes (red, green, blue) each,
  // rows from the top. kText: kTextRows rows of kTextColumns character codes.
  std::vector<std::uint8_t> bytes;
};

class Monitor {
 public:
  Monitor(Vga& vga, TextScreen& text) : vga_(vga), text_(text) {}

  // Fills `frame` with what is on the screen now; `frame` may be reused.
  void capture(Frame& frame);
  // A number that stays the same as long as the picture does; nothing in
  // text mode, whose memory is plain RAM that nobody watches.
  std::optional<std::uint64_t> picture_version() const;

 private:
  Vga& vga_;
  TextScreen& text_;
};

}  // namespace trelk
