// Host CPU per machine second for a program that waits: headless (as fast as
// it can) and paced to the wall clock. Two ways of waiting, as the program
// waits:
//   poll:  a 54 Hz timer handler counts ticks; the main loop polls the BIOS
//          keyboard (INT 16h AH=01h) and the counter without a pause, as the
//          name entry does;
//   delay: passes of the 1 ms wait, as the final table display does.
// Counters: cpu_per_machine_s (host CPU seconds, this thread, per machine
// second) and machine_s_per_cpu_s. Goals: real time under 0.03; headless at
// least 100 machine seconds per host second.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>

#include "host/headless_host.h"
#include "platform/machine.h"

namespace {

using trelk::Machine;
using trelk::Registers;
using trelk::Ticks;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void set_timer_rate(Machine& machine, std::uint16_t rate) {
  const auto divisor = static_cast<std::uint16_t>(1'193'180 / rate);
  machine.out8(0x43, 0x36);
  machine.out8(0x40, static_cast<std::uint8_t>(divisor));
  machine.out8(0x40, static_cast<std::uint8_t>(divisor >> 8));
}

void poll_until(Machine& machine, std::int64_t machine_seconds) {
  std::uint16_t tick_counter = 0;  // written by the handler only
  std::int64_t ticks = 0;
  const auto handler = machine.cpu().register_routine([&](Registers&) {
    ++tick_counter;
    machine.out8(0x20, 0x20);
  });
  machine.dos().set_vector(0x08, handler.address());
  set_timer_rate(machine, 54);
  const std::int64_t wanted = machine_seconds * 54;
  while (ticks < wanted) {
    Registers regs;
    regs.ax = 0x0100;
    machine.int86(0x16, regs);
    ticks += tick_counter;
    tick_counter = 0;
  }
}

void delay_until(Machine& machine, std::int64_t machine_seconds) {
  for (std::int64_t pass = 0; pass < machine_seconds * 1000; ++pass) machine.delay_ms(1);
}

using Wait = void (*)(Machine&, std::int64_t);

void run(benchmark::State& state, Wait wait, bool realtime, std::int64_t machine_seconds) {
  double cpu = 0;
  double machine = 0;
  for (auto _ : state) {
    Machine pc{trelk::MachineConfig{}};
    trelk::HeadlessHost host(realtime);
    pc.set_host(&host);
    const Ticks start = pc.now();
    const double before = thread_cpu_seconds();
    wait(pc, machine_seconds);
    cpu += thread_cpu_seconds() - before;
    machine += static_cast<double>(pc.now() - start) / trelk::kTicksPerSecond;
  }
  state.counters["cpu_per_machine_s"] = cpu / machine;
  state.counters["machine_s_per_cpu_s"] = machine / cpu;
}

void BM_PollHeadless(benchmark::State& state) { run(state, poll_until, false, 600); }
void BM_PollRealtime(benchmark::State& state) { run(state, poll_until, true, 2); }
void BM_DelayHeadless(benchmark::State& state) { run(state, delay_until, false, 60); }
void BM_DelayRealtime(benchmark::State& state) { run(state, delay_until, true, 2); }

BENCHMARK(BM_PollHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PollRealtime)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DelayHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DelayRealtime)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
