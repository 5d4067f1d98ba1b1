// The host made by a window module reaches the machine whole: a host that
// takes sound is given it.
#include <gtest/gtest.h>

#include <sstream>

#include "host/window_module.h"

namespace trelk {
namespace {

TEST(WindowModule, TheModulesHostTakesSoundAndIsGivenIt) {
  std::ostringstream notes;
  MachineConfig config;
  Machine machine(config);
  MachineInput input(machine);
  const auto host = open_window_host(TRELK_LISTENING_HOST_MODULE, HostOptions{}, machine, input, notes);
  ASSERT_TRUE(host->takes_sound()) << "the machine mixes only for a host that takes sound";
  machine.set_host(host.get());
  machine.idle_until(machine.now() + ticks_from_ms(100));
  machine.present();
  EXPECT_NE(notes.str().find("samples "), std::string::npos) << notes.str();
}

}  // namespace
}  // namespace trelk
