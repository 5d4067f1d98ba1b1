/*
 * Plays the part of the BIOS keyboard services on the emulated machine. INT 9 reads a byte from
 * the keyboard, take sorts it into prefixes, the pause sequence, modifiers and ordinary keys, and
 * ordinary keys become words in a ring buffer; INT 16h hands those words to the program. Flags,
 * prefixes and buffer live in the BIOS data area, not in this object, so programs that read or
 * write them there share the same state. Both pausing and waiting for a key depend on INT 9
 * running while the waiting handler idles.
 */
#include "platform/bios_keyboard.h"

#include "platform/bios_data.h"
#include "platform/bios_key_table.h"
#include "platform/keyboard_controller.h"
#include "platform/machine.h"
#include "platform/system_control_port.h"

namespace trelk {

namespace {

// 0040:0018h
constexpr std::uint8_t kLeftCtrlHeld = 0b0000'0001;
constexpr std::uint8_t kLeftAltHeld = 0b0000'0010;
constexpr std::uint8_t kPaused = 0b0000'1000;
constexpr std::uint8_t kScrollLockHeld = 0b0001'0000;
constexpr std::uint8_t kNumLockHeld = 0b0010'0000;
constexpr std::uint8_t kCapsLockHeld = 0b0100'0000;
constexpr std::uint8_t kInsertHeld = 0b1000'0000;
// 0040:0096h
constexpr std::uint8_t kE1Seen = 0b0000'0001;
// Remembers the prefix between two interrupts, since each INT 9 delivers a single byte.
constexpr std::uint8_t kE0Seen = 0b0000'0010;
constexpr std::uint8_t kRightCtrlHeld = 0b0000'0100;
constexpr std::uint8_t kRightAltHeld = 0b0000'1000;
constexpr std::uint8_t kEnhancedKeyboard = 0b0001'0000;
// 0040:0071h
constexpr std::uint8_t kBreakSeen = 0b1000'0000;

constexpr std::uint8_t kBreakBit = 0x80;
constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kPausePrefix = 0xE1;
constexpr std::uint8_t kOverrun = 0xFF;
constexpr std::uint8_t kOldOverrun = 0x00;

namespace scan {
constexpr std::uint8_t kCtrl = 0x1D;
constexpr std::uint8_t kLeftShift = 0x2A;
constexpr std::uint8_t kRightShift = 0x36;
constexpr std::uint8_t kAlt = 0x38;
constexpr std::uint8_t kCapsLock = 0x3A;
constexpr std::uint8_t kNumLock = 0x45;
// The same scan code serves Scroll Lock and Break, so take must check for Break before it reaches
// take_modifier.
constexpr std::uint8_t kScrollLock = 0x46;  // Break with Ctrl; E0h 46h is Ctrl+Pause
constexpr std::uint8_t kInsert = 0x52;
}  // namespace scan

// Marks a break in the buffer; bios_key_code gives no value in place of a zero word, so an
// ordinary key does not produce it.
constexpr std::uint16_t kBreakWord = 0x0000;

// Offsets step by one word and wrap: 3Ch + 2 = 3Eh, the end, becomes 1Eh. This gives 16 slots.
std::uint16_t next_slot(std::uint16_t offset) {
  offset = static_cast<std::uint16_t>(offset + 2);
  return offset == bios_data::kKeyboardBufferEnd ? bios_data::kKeyboardBufferStart : offset;
}

}  // namespace

BiosKeyboard::BiosKeyboard(Machine& machine) : machine_(machine) {
  Cpu& cpu = machine_.cpu();
  int9_ = cpu.register_routine([this](Registers& r) { int9(r); });
  int16_ = cpu.register_routine([this](Registers& r) { int16(r); });
  // The default break routine does nothing, but INT 1Bh needs a valid target because ctrl_break
  // calls it.
  int1b_ = cpu.register_routine([](Registers&) {});
  cpu.set_vector(kKeyboardInterrupt, int9_.address());
  cpu.set_vector(kKeyboardServices, int16_.address());
  cpu.set_vector(kBreakInterrupt, int1b_.address());
  Memory& memory = machine_.memory();
  // Equal head and tail mean an empty buffer.
  memory.write16(bios_data::kKeyboardHead, bios_data::kKeyboardBufferStart);
  memory.write16(bios_data::kKeyboardTail, bios_data::kKeyboardBufferStart);
  memory.write8(bios_data::kKeyboardStatus, kEnhancedKeyboard);
}

void BiosKeyboard::int9(Registers&) {
  const std::uint8_t code = machine_.in8(KeyboardController::kDataPort);
  const std::uint8_t control = machine_.in8(SystemControlPort::kPort);
  machine_.out8(SystemControlPort::kPort, control | SystemControlPort::kKeyboardAcknowledge);
  machine_.out8(SystemControlPort::kPort, control);
  const After after = take(code);
  machine_.cli();
  machine_.out8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  // Pausing comes after the end of interrupt; before it, the controller would hold back the very
  // key that must end the pause.
  if (after == After::kPause) pause();
}

BiosKeyboard::After BiosKeyboard::take(std::uint8_t code) {
  Memory& memory = machine_.memory();
  // Read before the prefix bit is cleared below, so the later tests still see whether this byte
  // followed E0h.
  const std::uint8_t status = memory.read8(bios_data::kKeyboardStatus);
  if (code == kExtendedPrefix || code == kPausePrefix) {
    set_bits(bios_data::kKeyboardStatus, code == kExtendedPrefix ? kE0Seen : kE1Seen, true);
    return After::kNothing;
  }
  const std::uint8_t scan = code & static_cast<std::uint8_t>(~kBreakBit);
  const bool release = (code & kBreakBit) != 0;
  // Checked ahead of the ordinary path, where the sequence's 1Dh would count as Ctrl and its 45h
  // as Num Lock.
  if (status & kE1Seen) return take_pause_sequence(scan, release);
  // E0h applies to the next byte only, including one that is then ignored.
  set_bits(bios_data::kKeyboardStatus, kE0Seen, false);
  if (code == kOverrun || code == kOldOverrun) return After::kNothing;
  const bool extended = (status & kE0Seen) != 0;
  // An enhanced keyboard wraps some extended keys in "fake" Shift codes.
  if (extended && (scan == scan::kLeftShift || scan == scan::kRightShift)) return After::kNothing;
  // While paused, any key pressed ends the pause, Shift, Ctrl, Alt and the
  // locks too; those still change their flags, any other key goes no further.
  const bool ends_pause = !release && end_pause();
  // Ctrl with Scroll Lock, or 46h after E0h, is a break. The release is swallowed as well, so it
  // does not reach the Scroll Lock handling.
  const bool ctrl = (flags() & key_flag::kCtrl) != 0;
  if (scan == scan::kScrollLock && (extended || ctrl)) {
    if (!release) ctrl_break();
    return After::kNothing;
  }
  if (take_modifier(scan, release, extended)) return After::kNothing;
  if (release) {
    // Ends the press that take_key marked, so that the next Insert can flip the state again.
    if (scan == scan::kInsert) set_bits(bios_data::kKeyboardHeldFlags, kInsertHeld, false);
    return After::kNothing;
  }
  if (!ends_pause) take_key(scan, extended);
  return After::kNothing;
}

// Pause sends E1h 1Dh 45h and then its break E1h 9Dh C5h, all when pressed;
// the 1Dh is not Ctrl, so the prefix stays until the third byte.
BiosKeyboard::After BiosKeyboard::take_pause_sequence(std::uint8_t scan, bool release) {
  if (scan == scan::kCtrl) return After::kNothing;
  set_bits(bios_data::kKeyboardStatus, kE1Seen, false);
  // The make bytes E1h 1Dh 45h reach this point without the break bit and may pause. The following
  // E1h 9Dh C5h also has scan 45h, but as a release it does nothing.
  if (scan != scan::kNumLock || release) return After::kNothing;
  // Pause again is a key like any other: it ends the pause and starts none.
  return end_pause() ? After::kNothing : After::kPause;
}

// Tells the caller whether a pause was on, since the key that ends it must not have its usual
// effect as well.
bool BiosKeyboard::end_pause() {
  if ((machine_.memory().read8(bios_data::kKeyboardHeldFlags) & kPaused) == 0) return false;
  set_bits(bios_data::kKeyboardHeldFlags, kPaused, false);
  return true;
}

// Returns true when the byte has been dealt with as a modifier or lock, and false when take should
// go on to treat it as an ordinary key.
bool BiosKeyboard::take_modifier(std::uint8_t scan, bool release, bool extended) {
  Memory& memory = machine_.memory();
  switch (scan) {
    case scan::kLeftShift:
      set_bits(bios_data::kKeyboardFlags, key_flag::kLeftShift, !release);
      return true;
    case scan::kRightShift:
      set_bits(bios_data::kKeyboardFlags, key_flag::kRightShift, !release);
      return true;
    case scan::kCtrl:
    case scan::kAlt: {
      // Bit 2 (Ctrl) and bit 3 (Alt) of the flag byte stand for either key of the pair.
      const bool ctrl = scan == scan::kCtrl;
      if (extended) {
        set_bits(bios_data::kKeyboardStatus, ctrl ? kRightCtrlHeld : kRightAltHeld, !release);
      } else {
        set_bits(bios_data::kKeyboardHeldFlags, ctrl ? kLeftCtrlHeld : kLeftAltHeld, !release);
      }
      // Both halves are read back after the update. With both Ctrl keys down, releasing the left
      // leaves the right's bit set, so the combined flag stays on.
      const bool left = (memory.read8(bios_data::kKeyboardHeldFlags) & (ctrl ? kLeftCtrlHeld : kLeftAltHeld)) != 0;
      const bool right = (memory.read8(bios_data::kKeyboardStatus) & (ctrl ? kRightCtrlHeld : kRightAltHeld)) != 0;
      set_bits(bios_data::kKeyboardFlags, ctrl ? key_flag::kCtrl : key_flag::kAlt, left || right);
      return true;
    }
    case scan::kCapsLock:
      toggle_lock(key_flag::kCapsLock, kCapsLockHeld, release);
      return true;
    case scan::kNumLock:
      // 45h after E0h is not Num Lock; it falls through to take_key, where extended_code has no
      // word for it.
      if (extended) return false;
      toggle_lock(key_flag::kNumLock, kNumLockHeld, release);
      return true;
    case scan::kScrollLock:
      toggle_lock(key_flag::kScrollLock, kScrollLockHeld, release);
      return true;
    default:
      return false;
  }
}

// A lock key changes its state once per press, however long it repeats.
void BiosKeyboard::toggle_lock(std::uint8_t lock_flag, std::uint8_t held_flag, bool release) {
  Memory& memory = machine_.memory();
  if (release) {
    set_bits(bios_data::kKeyboardHeldFlags, held_flag, false);
    return;
  }
  // The held bit is still set from the first make code, so repeats stop here.
  if (memory.read8(bios_data::kKeyboardHeldFlags) & held_flag) return;
  set_bits(bios_data::kKeyboardHeldFlags, held_flag, true);
  memory.write8(bios_data::kKeyboardFlags, flags() ^ lock_flag);
}

void BiosKeyboard::take_key(std::uint8_t scan, bool extended) {
  const std::optional<std::uint16_t> word = bios_key_code(scan, extended, flags());
  // Keys without a word leave the buffer and the insert state alone.
  if (!word) return;
  // Insert as an editing key (not as keypad 0) also flips the insert state.
  if (scan == scan::kInsert && (*word & 0xFF) == 0) {
    // A repeating Insert still stores its word each time, but flips the state on the first make
    // code alone. Keypad 0 with Num Lock gives 5230h, whose low byte is not 0, and so skips this.
    const bool held = (machine_.memory().read8(bios_data::kKeyboardHeldFlags) & kInsertHeld) != 0;
    if (!held) machine_.memory().write8(bios_data::kKeyboardFlags, flags() ^ key_flag::kInsert);
    set_bits(bios_data::kKeyboardHeldFlags, kInsertHeld, true);
  }
  push(*word);
}

void BiosKeyboard::ctrl_break() {
  Memory& memory = machine_.memory();
  // Keys typed before the break are discarded, which also guarantees room for the break word.
  memory.write16(bios_data::kKeyboardHead, bios_data::kKeyboardBufferStart);
  memory.write16(bios_data::kKeyboardTail, bios_data::kKeyboardBufferStart);
  set_bits(bios_data::kBreakFlag, kBreakSeen, true);
  set_bits(bios_data::kKeyboardHeldFlags, kPaused, false);
  Registers regs;
  // The program's break routine runs before the word is stored, so it finds the buffer empty.
  machine_.int86(kBreakInterrupt, regs);
  push(kBreakWord);
}

// The machine stays in the handler, taking interrupts (further keys among
// them), until a key ends the pause.
void BiosKeyboard::pause() {
  set_bits(bios_data::kKeyboardHeldFlags, kPaused, true);
  // The flag is set before interrupts open. INT 9 must be able to run inside the loop, because
  // end_pause clears the flag from there.
  machine_.sti();
  while (machine_.memory().read8(bios_data::kKeyboardHeldFlags) & kPaused) machine_.idle();
}

void BiosKeyboard::int16(Registers& regs) {
  // An interrupt starts with interrupts disabled; without this, no key could arrive while the loop
  // below waits.
  machine_.sti();
  switch (regs.ah()) {
    case keyboard_function::kWaitForKey:
      while (!peek()) machine_.idle();
      // The loop has just seen a word, which take_word relies on, as it does not test for an empty
      // buffer.
      regs.ax = take_word();
      break;
    case keyboard_function::kKeyWaiting: {
      const std::optional<std::uint16_t> word = peek();
      // The zero flag set means no key. A waiting word is copied to AX but stays in the buffer for
      // a later read.
      regs.zero = !word;
      if (word) {
        regs.ax = *word;
      } else {
        machine_.idle();
      }
      break;
    }
    case keyboard_function::kShiftFlags:
      regs.set_al(flags());
      break;
    default:
      break;
  }
}

std::uint8_t BiosKeyboard::flags() { return machine_.memory().read8(bios_data::kKeyboardFlags); }

// Reads, changes and writes back one byte, leaving its other bits as they were; several flags
// share each of these bytes.
void BiosKeyboard::set_bits(FarPtr byte, std::uint8_t bits, bool on) {
  Memory& memory = machine_.memory();
  const std::uint8_t value = memory.read8(byte);
  memory.write8(byte, on ? value | bits : value & static_cast<std::uint8_t>(~bits));
}

void BiosKeyboard::push(std::uint16_t word) {
  Memory& memory = machine_.memory();
  const std::uint16_t tail = memory.read16(bios_data::kKeyboardTail);
  const std::uint16_t next = next_slot(tail);
  // One slot always stays free, because a full ring would otherwise look empty. Of the 16 slots,
  // 15 can hold words.
  if (next == memory.read16(bios_data::kKeyboardHead)) return;  // full: the key is lost
  memory.write16({bios_data::kSegment, tail}, word);
  // The tail moves after the word is in place, so a reader that sees the new tail also finds the
  // word.
  memory.write16(bios_data::kKeyboardTail, next);
}

std::optional<std::uint16_t> BiosKeyboard::peek() {
  Memory& memory = machine_.memory();
  const std::uint16_t head = memory.read16(bios_data::kKeyboardHead);
  if (head == memory.read16(bios_data::kKeyboardTail)) return std::nullopt;
  return memory.read16({bios_data::kSegment, head});
}

// Expects a buffer that is not empty; moving the head frees the slot for push.
std::uint16_t BiosKeyboard::take_word() {
  Memory& memory = machine_.memory();
  const std::uint16_t head = memory.read16(bios_data::kKeyboardHead);
  const std::uint16_t word = memory.read16({bios_data::kSegment, head});
  memory.write16(bios_data::kKeyboardHead, next_slot(head));
  return word;
}

}  // namespace trelk
