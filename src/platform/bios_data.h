#pragma once
// Places in the BIOS data area (segment 0040h) that the BIOS services and the
// program share.
#include <cstdint>

#include "platform/far_ptr.h"

namespace trelk::bios_data {

inline constexpr std::uint16_t kSegment = 0x0040;
inline constexpr FarPtr kKeyboardFlags{kSegment, 0x17};
inline constexpr FarPtr kKeyboardHeldFlags{kSegment, 0x18};  // left Ctrl/Alt and lock keys held, pause
inline constexpr FarPtr kKeyboardHead{kSegment, 0x1A};
inline constexpr FarPtr kKeyboardTail{kSegment, 0x1C};
inline constexpr std::uint16_t kKeyboardBufferStart = 0x1E;
inline constexpr std::uint16_t kKeyboardBufferEnd = 0x3E;
inline constexpr FarPtr kVideoMode{kSegment, 0x49};
inline constexpr FarPtr kScreenColumns{kSegment, 0x4A};
inline constexpr FarPtr kCursorPosition{kSegment, 0x50};  // page 0: column, row
inline constexpr FarPtr kTickCount{kSegment, 0x6C};
inline constexpr FarPtr kMidnightFlag{kSegment, 0x70};
inline constexpr FarPtr kBreakFlag{kSegment, 0x71};
inline constexpr FarPtr kKeyboardStatus{kSegment, 0x96};  // E0h/E1h prefix seen, right Ctrl/Alt held

}  // namespace trelk::bios_data
