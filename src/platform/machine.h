#pragma once
// The virtual PC: one object owns memory, clock, events, ports, processor,
// interrupt controller, BIOS, DOS and the run time. The program reaches the
// hardware only through it; every port access, BIOS or DOS call and wait is a
// safe point, where due events run and pending interrupts are delivered.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/bios_timer.h"
#include "platform/bios_video.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/host_link.h"
#include "platform/keyboard_controller.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/run_time.h"
#include "platform/scheduler.h"
#include "platform/system_control_port.h"
#include "platform/text_screen.h"

namespace trelk {

struct MachineConfig {
  std::filesystem::path directory = ".";     // the DOS current directory
  std::vector<std::string> args;             // args[0] the program's path
  std::uint32_t heap_kb = 512;
  Dos::TextSink standard_error;              // what the program writes to handle 2
};

class Machine {
 public:
  static constexpr std::uint32_t kHeapBase = 0x20000;
  static constexpr Ticks kPortCost = ticks_from_us(1);
  // How far an idle poll moves the clock when nothing at all is scheduled.
  static constexpr Ticks kIdleStep = ticks_from_ms(1);

  explicit Machine(MachineConfig config);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void set_host(HostLink* host) { host_ = host; }

  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Memory& memory() { return memory_; }
  PortBus& ports() { return ports_; }
  Cpu& cpu() { return cpu_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  KeyboardController& keyboard() { return keyboard_; }
  TextScreen& text_screen() { return text_screen_; }
  BiosVideo& bios_video() { return bios_video_; }
  Dos& dos() { return dos_; }
  RunTime& run_time() { return run_time_; }
  Ticks now() const { return clock_.now(); }

  // Runs due events and delivers pending interrupts while the flag allows.
  void service();

  std::uint8_t in8(std::uint16_t port);
  void out8(std::uint16_t port, std::uint8_t value);
  std::uint16_t in16(std::uint16_t port);
  void out16(std::uint16_t port, std::uint16_t value);
  void cli() { cpu_.cli(); }
  void sti();

  // INT n from the program.
  void int86(std::uint8_t n, Registers& regs);

  // Work that takes machine time.
  void spend(Ticks cost);
  // The run time's millisecond wait.
  void delay_ms(std::uint32_t ms);
  // Waits, delivering events and interrupts, until the clock reaches `t`.
  void idle_until(Ticks t);
  // A poll found nothing new: nothing can change before the next event, so
  // the clock moves to it.
  void idle();

 private:
  void advance_to(Ticks t);

  Clock clock_;
  Scheduler scheduler_;
  Memory memory_;
  PortBus ports_;
  Cpu cpu_;
  Pic pic_;
  Pit pit_;
  KeyboardController keyboard_;
  SystemControlPort system_control_;
  Heap heap_;
  TextScreen text_screen_;
  BiosVideo bios_video_;
  Dos dos_;
  RunTime run_time_;
  RoutineHandle int10_;
  RoutineHandle int21_;
  BiosTimer bios_timer_;
  BiosKeyboard bios_keyboard_;
  HostLink* host_ = nullptr;
};

}  // namespace trelk
