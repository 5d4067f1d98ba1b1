/*
 * Copies what is visible into a caller's Frame, as character codes or as RGB pixels.
 */
#include "platform/monitor.h"

namespace trelk {

std::optional<std::uint64_t> Monitor::picture_version() const {
  // The same test as in capture(): text mode with the screen off counts as a picture, so it has a
  // version too.
  if (vga_.text_mode() && !vga_.screen_off()) return std::nullopt;
  return vga_.picture_version();
}

void Monitor::capture(Frame& frame) {
  if (vga_.text_mode() && !vga_.screen_off()) {
    frame.kind = Frame::Kind::kText;
    frame.bytes.resize(std::size_t{Frame::kTextColumns} * Frame::kTextRows);
    for (int row = 0; row < Frame::kTextRows; ++row) {
      for (int column = 0; column < Frame::kTextColumns; ++column) {
        frame.bytes[std::size_t(row) * Frame::kTextColumns + column] =
            static_cast<std::uint8_t>(text_.char_at(column, row));
      }
    }
    return;
  }
  frame.kind = Frame::Kind::kPicture;
  frame.bytes.resize(Vga::kPictureBytes * 3);
  vga_.render(frame.bytes);
}

}  // namespace trelk
