#include "platform/machine.h"

#include <algorithm>

#include "platform/interrupt_numbers.h"

namespace trelk {

namespace {
constexpr int kTimerIrq = 0;
constexpr int kKeyboardIrq = 1;
// As the BIOS leaves the 8259: IRQ 3, 4, 5 and 7 masked until a driver wants them.
constexpr std::uint8_t kBootIrqMask = 0b1011'1000;
}  // namespace

Machine::Machine(MachineConfig config)
    : cpu_(memory_),
      pic_(ports_),
      pit_(ports_, clock_, scheduler_, [this] { pic_.raise(kTimerIrq); }),
      keyboard_(ports_, clock_, scheduler_, [this] { pic_.raise(kKeyboardIrq); }),
      system_control_(ports_, {[this](bool gate, bool data) { pit_.set_speaker_control(gate, data); },
                               [this] { keyboard_.acknowledge(); }}),
      heap_(kHeapBase, config.heap_kb * 1024),
      text_screen_(memory_),
      vga_(ports_, memory_, clock_, config.svga, config.video_bus_bytes_per_second,
           {[this](Ticks t) { idle_until(t); }, [this] { present(); }, [this] { service(); },
            [this](Ticks cost) { spend(cost); }}),
      dma_(ports_, memory_),
      monitor_(vga_, text_screen_),
      bios_video_(memory_, text_screen_, vga_, [this] { service(); }),
      dos_(build_dos(config)),
      run_time_(heap_, text_screen_, std::move(config.args), std::move(config.standard_error)),
      bios_timer_(*this),
      bios_keyboard_(*this),
      run_time_keyboard_(*this) {
  int10_ = cpu_.register_routine([this](Registers& r) { bios_video_.int10(r); });
  int21_ = cpu_.register_routine([this](Registers& r) { dos_->int21(r); });
  cpu_.set_vector(kVideoInterrupt, int10_.address());
  cpu_.set_vector(kDosInterrupt, int21_.address());
  pit_.set_speaker_listener([this](Ticks at, const SpeakerState& state) { mixer_.speaker(at, state); });
  // A DOS program's own scratch file, its name with ".$$$", is the machine's
  // own: two runs in one folder never share it.
  if (run_time_.param_count() >= 0) dos_->keep_private(Dos::scratch_name_of(run_time_.param_str(0)));
  fit_devices(config);
  bios_video_.set_mode(BiosVideo::kTextMode);
  ports_.out8(Pic::kMaskPort, kBootIrqMask);
}

void Machine::service_due() {
  vga_.notice_retrace();
  for (;;) {
    // A handler spends time too: what fell due meanwhile runs before the next delivery.
    while (scheduler_.run_one_due(clock_.now())) {
    }
    if (!cpu_.interrupts_enabled()) return;
    const auto vector = pic_.acknowledge();
    if (!vector) {
      // The mouse driver's own interrupt, last: its events go to the event routine.
      if (mouse_ && mouse_->has_events()) mouse_->deliver_events();
      return;
    }
    Registers regs;
    cpu_.software_interrupt(*vector, regs);
  }
}

std::unique_ptr<Dos> Machine::build_dos(const MachineConfig& config) {
  std::function<void()> safe_point = [this] { service(); };
  if (config.make_dos) return config.make_dos(cpu_, text_screen_, std::move(safe_point), config.standard_error);
  return std::make_unique<Dos>(cpu_, text_screen_, config.directory, std::move(safe_point), config.standard_error);
}

void Machine::fit_devices(const MachineConfig& config) {
  if (config.sound_card) {
    const int irq = config.sound_card->irq;
    sound_card_.emplace(ports_, clock_, scheduler_, config.sound_card->port,
                        SoundCard::Wiring{[this](std::span<std::uint8_t> out) { return dma_.read_for_device(out); },
                                          [this, irq] { pic_.raise(irq); },
                                          [this](std::span<const Ticks> at, std::span<const std::uint8_t> samples) {
                                            mixer_.card_samples(at, samples);
                                            card_bytes_.insert(card_bytes_.end(), samples.begin(), samples.end());
                                          },
                                          [this](Ticks at, bool on) { mixer_.card_output(at, on); }});
  }
  if (config.joystick) fit_game_port();
  if (config.mouse) {
    mouse_.emplace(cpu_);
    int33_ = cpu_.register_routine([this](Registers& r) { mouse_->int33(r); });
    cpu_.set_vector(kMouseInterrupt, int33_.address());
  }
}

void Machine::fit_game_port() {
  if (game_port_) return;
  game_port_.emplace(ports_, clock_);
  for (int stick = 0; stick < GamePort::kSticks; ++stick) game_port_->attach(stick, true);
}

void Machine::present() {
  if (sound_card_) sound_card_->render_to(clock_.now());
  const bool heard = host_ != nullptr && host_->takes_sound();
  if (heard) {
    mixer_.render_to(clock_.now(), samples_);
  } else {
    mixer_.skip_to(clock_.now());
  }
  if (host_ != nullptr) {
    host_->card_played(card_bytes_);
    if (heard) host_->play_samples(samples_);
    host_->present_frame(clock_.now(), monitor_);
  }
  samples_.clear();
  card_bytes_.clear();
}

std::uint16_t Machine::in16(std::uint16_t port) {
  spend(kPortCost);
  service();
  return ports_.in16(port);
}

void Machine::out16(std::uint16_t port, std::uint16_t value) {
  spend(kPortCost);
  service();
  ports_.out16(port, value);
  service();
}

void Machine::sti() {
  cpu_.sti();
  service();
}

void Machine::int86(std::uint8_t n, Registers& regs) {
  service();
  cpu_.software_interrupt(n, regs);
}

// Long work is a run of short steps, as a string instruction is: each event
// that falls due within it runs at its time, and the interrupt it raises is
// taken there, before the rest of the work goes on.
void Machine::spend_sliced(Ticks cost) {
  for (Ticks left = cost;;) {
    const Ticks next = scheduler_.next_due();
    if (next == Scheduler::kNever || next - clock_.now() >= left) {
      clock_.spend(left);
      return;
    }
    const Ticks step = std::max<Ticks>(next - clock_.now(), 0);
    clock_.spend(step);
    left -= step;
    service();
  }
}

void Machine::delay_ms(std::uint32_t ms) { idle_until(clock_.now() + ticks_from_ms(ms)); }

void Machine::advance_to(Ticks t) {
  if (t <= clock_.now()) return;
  clock_.jump_to(t);
  if (host_ != nullptr) host_->clock_jumped(t);
}

// A wait wakes at each retrace too, so that the picture is presented at its
// retrace and not at whatever event comes next.
Ticks Machine::next_wake() const { return std::min(scheduler_.next_due(), vga_.next_retrace()); }

void Machine::idle_until(Ticks t) {
  for (;;) {
    service();
    if (clock_.now() >= t) return;
    advance_to(std::min(t, next_wake()));
  }
}

void Machine::idle() {
  service();
  advance_to(next_wake());
  service();
}

}  // namespace trelk
