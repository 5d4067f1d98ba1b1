/*
 * Ends the program with a message that stays readable on the text screen.
 */
#include "support/fatal_error.h"

#include <string>

#include "support/video_mode.h"

namespace trelk {

void FatalErrors::FatalError(std::uint8_t code, std::string_view message) {
  SetTextMode(machine_);
  // Moves the cursor below the message, since WriteTextAt leaves it where it is.
  for (int i = 0; i < 5; ++i) machine_.run_time().write_line();
  WriteTextAt(1, 2, "Aborted: (" + std::to_string(code) + ") " + std::string(message));
  machine_.run_time().halt(code);
}

void FatalErrors::WriteTextAt(std::uint8_t column, std::uint8_t row, std::string_view text) {
  Memory& memory = machine_.memory();
  for (std::size_t i = 1; i <= text.size(); ++i) {
    // Two bytes per cell, character then attribute: with 80 columns, column 1 of row 2 puts the
    // first character at offset 324.
    const auto cell = static_cast<std::uint16_t>((row * TextScreen::kColumns + column + i) * 2);
    memory.write8({TextScreen::kSegment, cell}, static_cast<std::uint8_t>(text[i - 1]));
    memory.write8({TextScreen::kSegment, static_cast<std::uint16_t>(cell + 1)}, kMessageAttribute);
  }
}

}  // namespace trelk
