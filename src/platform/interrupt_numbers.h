#pragma once
// The PC's software services by number: the vectors that the BIOS, DOS and
// the mouse driver serve, and the functions of each that this machine
// implements. The services dispatch on these and the program calls them by
// the same names, so that each number is written once.
#include <cstdint>

namespace trelk {

inline constexpr std::uint8_t kTimerInterrupt = 0x08;     // IRQ 0
inline constexpr std::uint8_t kKeyboardInterrupt = 0x09;  // IRQ 1
inline constexpr std::uint8_t kVideoInterrupt = 0x10;
inline constexpr std::uint8_t kKeyboardServices = 0x16;
inline constexpr std::uint8_t kBreakInterrupt = 0x1B;     // the keyboard BIOS calls it at Ctrl+Break
inline constexpr std::uint8_t kUserTickInterrupt = 0x1C;  // the timer BIOS calls it at each tick
inline constexpr std::uint8_t kDosInterrupt = 0x21;
inline constexpr std::uint8_t kMouseInterrupt = 0x33;

// INT 10h, by AH; the palette's and the alternate select's own function in AL and BL.
namespace video_function {
inline constexpr std::uint8_t kSetMode = 0x00;  // AL the mode; bit 7 keeps the screen
inline constexpr std::uint8_t kSetCursor = 0x02;
inline constexpr std::uint8_t kTeletype = 0x0E;
inline constexpr std::uint8_t kGetMode = 0x0F;
inline constexpr std::uint8_t kPalette = 0x10;
inline constexpr std::uint8_t kSumToGrey = 0x1B;  // AL, of kPalette
inline constexpr std::uint8_t kAlternateSelect = 0x12;
inline constexpr std::uint8_t kScreenRefresh = 0x36;  // BL, of kAlternateSelect: AL 0 on, 1 off
}  // namespace video_function

// INT 16h, by AH.
namespace keyboard_function {
inline constexpr std::uint8_t kWaitForKey = 0x00;
inline constexpr std::uint8_t kKeyWaiting = 0x01;
inline constexpr std::uint8_t kShiftFlags = 0x02;
}  // namespace keyboard_function

// INT 21h, by AH.
namespace dos_function {
inline constexpr std::uint8_t kWriteCharacter = 0x02;
inline constexpr std::uint8_t kSetVector = 0x25;
inline constexpr std::uint8_t kGetVector = 0x35;
}  // namespace dos_function

// INT 33h, by AX.
namespace mouse_function {
inline constexpr std::uint16_t kReset = 0x00;
inline constexpr std::uint16_t kPositionAndButtons = 0x03;
inline constexpr std::uint16_t kSetPosition = 0x04;
inline constexpr std::uint16_t kHorizontalRange = 0x07;
inline constexpr std::uint16_t kVerticalRange = 0x08;
inline constexpr std::uint16_t kSetEventRoutine = 0x0C;
inline constexpr std::uint16_t kMickeyRatio = 0x0F;
}  // namespace mouse_function

}  // namespace trelk
