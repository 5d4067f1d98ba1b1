// A stand-in for the window host's module: a host that takes sound and says
// on its notes what reached it.
#include <ostream>

#include "host/window_module.h"

namespace {

class ListeningHost final : public trelk::HostLink {
 public:
  explicit ListeningHost(std::ostream& notes) : notes_(notes) {}
  void clock_jumped(trelk::Ticks) override {}
  bool takes_sound() const override { return true; }
  void play_samples(std::span<const std::int16_t> samples) override { notes_ << "samples " << samples.size() << '\n'; }
  void card_played(std::span<const std::uint8_t> bytes) override { notes_ << "card " << bytes.size() << '\n'; }

 private:
  std::ostream& notes_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) trelk::HostLink* trelk_open_window_host(const trelk::HostOptions&,
                                                                                          trelk::Machine&,
                                                                                          trelk::MachineInput&,
                                                                                          std::ostream& notes) {
  return new ListeningHost(notes);
}
