#pragma once
// The virtual PC: one object owns memory, clock, events, ports, processor,
// interrupt controller, BIOS, DOS and the run time. The program reaches the
// hardware only through it; every port access, BIOS or DOS call, wait and span
// of the video window is a safe point, where due events run and pending
// interrupts are delivered.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/bios_timer.h"
#include "platform/bios_video.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dma.h"
#include "platform/dos.h"
#include "platform/game_port.h"
#include "platform/heap.h"
#include "platform/host_link.h"
#include "platform/keyboard_controller.h"
#include "platform/memory.h"
#include "platform/monitor.h"
#include "platform/mouse_driver.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/run_time.h"
#include "platform/run_time_keyboard.h"
#include "platform/scheduler.h"
#include "platform/sound_card.h"
#include "platform/sound_mixer.h"
#include "platform/system_control_port.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace trelk {

struct MachineConfig {
  std::filesystem::path directory = ".";  // the DOS current directory
  std::vector<std::string> args;          // args[0] the program's path
  std::uint32_t heap_kb = 512;
  Dos::TextSink standard_error;  // handle 2 and the run time's error message
  // The DOS's files are the host folder `directory`, unless this makes a DOS
  // that keeps them elsewhere (MemoryDos: in memory, for a machine that never
  // touches the disk). It gets what the DOS is built from besides the folder.
  std::function<std::unique_ptr<Dos>(Cpu&, TextScreen&, std::function<void()> safe_point, Dos::TextSink)> make_dos = {};

  // The hardware fitted.
  struct SoundCardSetting {
    std::uint16_t port = SoundCard::kDefaultBase;
    int irq = SoundCard::kDefaultIrq;  // 2..7
  };
  SvgaCard svga = SvgaCard::kTseng;
  std::optional<SoundCardSetting> sound_card = SoundCardSetting{};
  bool joystick = false;  // a game port with a stick attached, centred
  bool mouse = true;      // a mouse and its driver
  std::int64_t video_bus_bytes_per_second = Vga::kDefaultBusBytesPerSecond;
};

class Machine {
 public:
  static constexpr std::uint32_t kHeapBase = 0x20000;
  static constexpr Ticks kPortCost = ticks_from_us(1);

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
  Vga& vga() { return vga_; }
  Dma& dma() { return dma_; }
  Monitor& monitor() { return monitor_; }
  // The devices that may not be fitted: nullptr when they are not.
  SoundCard* sound_card() { return sound_card_ ? &*sound_card_ : nullptr; }
  GamePort* game_port() { return game_port_ ? &*game_port_ : nullptr; }
  MouseDriver* mouse() { return mouse_ ? &*mouse_ : nullptr; }
  // Fits a game port with two centred sticks, if there is none yet; a host does
  // this before the program starts, for a controller it found connected.
  void fit_game_port();
  BiosVideo& bios_video() { return bios_video_; }
  Dos& dos() { return *dos_; }
  RunTime& run_time() { return run_time_; }
  RunTimeKeyboard& run_time_keyboard() { return run_time_keyboard_; }
  Ticks now() const { return clock_.now(); }

  // Runs due events and delivers pending interrupts while the flag allows.
  // Most safe points find nothing to do, so that is found out inline.
  void service() {
    if (something_due()) service_due();
  }

  std::uint8_t in8(std::uint16_t port) {
    spend(kPortCost);
    service();
    return ports_.in8(port);
  }
  // A write may unmask a request or end an interrupt in service: what it lets
  // through is taken at once, as the processor would after the instruction.
  void out8(std::uint16_t port, std::uint8_t value) {
    spend(kPortCost);
    service();
    ports_.out8(port, value);
    service();
  }
  std::uint16_t in16(std::uint16_t port);
  void out16(std::uint16_t port, std::uint16_t value);
  void cli() { cpu_.cli(); }
  void sti();

  // INT n from the program.
  void int86(std::uint8_t n, Registers& regs);

  // Work that takes machine time. The events due within it run at their
  // time and, while the flag allows, their interrupts are taken there.
  void spend(Ticks cost) {
    if (scheduler_.next_due() - clock_.now() >= cost) {
      clock_.spend(cost);  // as for most work: nothing falls due within it
    } else {
      spend_sliced(cost);
    }
  }
  // The run time's millisecond wait.
  void delay_ms(std::uint32_t ms);
  // Waits, delivering events and interrupts, until the clock reaches `t`.
  void idle_until(Ticks t);
  // A poll found nothing new: nothing can change before the next event, so
  // the clock moves to it, or to the next retrace if that comes first.
  void idle();

  // Offers the host the sound up to now and what the monitor shows: the
  // machine does this at the first safe point after each vertical retrace
  // and at every mode change, the host once more when the run ends.
  void present();

 private:
  bool something_due() const {
    const Ticks now = clock_.now();
    if (now >= scheduler_.next_due() || now >= vga_.next_retrace()) return true;
    return cpu_.interrupts_enabled() && (pic_.deliverable() || (mouse_ && mouse_->has_events()));
  }
  void service_due();
  void spend_sliced(Ticks cost);
  void advance_to(Ticks t);
  Ticks next_wake() const;
  void fit_devices(const MachineConfig& config);
  std::unique_ptr<Dos> build_dos(const MachineConfig& config);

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
  Vga vga_;
  Dma dma_;
  Monitor monitor_;
  SoundMixer mixer_;
  std::optional<SoundCard> sound_card_;
  std::optional<GamePort> game_port_;
  std::optional<MouseDriver> mouse_;
  BiosVideo bios_video_;
  std::unique_ptr<Dos> dos_;
  RunTime run_time_;
  RoutineHandle int10_;
  RoutineHandle int21_;
  RoutineHandle int33_;
  BiosTimer bios_timer_;
  BiosKeyboard bios_keyboard_;
  RunTimeKeyboard run_time_keyboard_;  // after the BIOS: it hooks the BIOS's INT 1Bh
  HostLink* host_ = nullptr;
  std::vector<std::int16_t> samples_;     // mixed since the last present()
  std::vector<std::uint8_t> card_bytes_;  // played by the DSP since the last present()
};

}  // namespace trelk
