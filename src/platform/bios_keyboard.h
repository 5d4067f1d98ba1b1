#pragma once
// The keyboard BIOS. INT 9, behind IRQ 1, takes each byte from the keyboard
// controller, keeps Shift, Ctrl, Alt and the lock keys in the flag bytes at
// 0040:0017h/18h/96h, and puts a word per key (scan code high, character low;
// character 0 for an extended key) in the buffer at 0040:001Eh-003Dh, head at
// 1Ah, tail at 1Ch; a full buffer drops the key. Ctrl-Break empties the buffer,
// sets bit 7 of the break flag at 0040:0071h, calls INT 1Bh and puts the word
// 0000h in the buffer. Pause holds the machine inside INT 9, with interrupts
// enabled, until the next key pressed, whichever (Shift, Ctrl, Alt, a lock
// key or Pause again too); that key puts nothing in the buffer.
//
// INT 16h: AH=00h waits for a key (interrupts enabled) and takes it; AH=01h
// reports the next key in AX without taking it, ZF=1 when there is none (a poll
// that found nothing: the machine moves on to its next event); AH=02h gives
// the flag byte in AL.
#include <cstdint>
#include <optional>

#include "platform/cpu.h"
#include "platform/interrupt_numbers.h"
#include "platform/registers.h"

namespace trelk {

class Machine;

class BiosKeyboard {
 public:
  // Installs INT 9, INT 16h and a do-nothing INT 1Bh, with an empty buffer.
  explicit BiosKeyboard(Machine& machine);
  BiosKeyboard(const BiosKeyboard&) = delete;
  BiosKeyboard& operator=(const BiosKeyboard&) = delete;

  void int9(Registers& regs);
  void int16(Registers& regs);

 private:
  // What a byte from the keyboard asks of the handler once it has sent the end of interrupt.
  enum class After { kNothing, kPause };

  After take(std::uint8_t code);
  After take_pause_sequence(std::uint8_t scan, bool release);
  bool take_modifier(std::uint8_t scan, bool release, bool extended);
  void take_key(std::uint8_t scan, bool extended);
  void toggle_lock(std::uint8_t lock_flag, std::uint8_t held_flag, bool release);
  void ctrl_break();
  void pause();
  bool end_pause();  // whether the machine was paused

  std::uint8_t flags();
  void set_bits(FarPtr byte, std::uint8_t bits, bool on);
  void push(std::uint16_t word);
  std::optional<std::uint16_t> peek();
  std::uint16_t take_word();

  Machine& machine_;
  RoutineHandle int9_;
  RoutineHandle int16_;
  RoutineHandle int1b_;
};

}  // namespace trelk
