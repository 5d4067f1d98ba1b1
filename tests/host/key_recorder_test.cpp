// The key recorder writes each event the machine's input takes, at its tick,
// below a first line that names the version and the machine, and completes
// the file when it finishes; that first line is read back.
#include "host/key_recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/key_script.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

constexpr Key kA{0x1E, false, false};
// The recorder writes this text into the first line as it is given. The machine in the test is set
// up separately, with only its joystick set here, so the two need not agree.
constexpr const char* kMachine = "--svga=none --no-sb --memory=512 --speed=100 --joystick --mouse";

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(KeyRecorder, WritesEachEventAtItsTickUnderTheRunsFirstLine) {
  testing::TempDir dir;
  MachineConfig config;
  config.joystick = true;
  Machine machine(config);
  MachineInput input(machine);
  KeyRecorder recorder(input, dir / "keys.txt", kMachine);
  machine.idle_until(ticks_from_ms(100) + 3);
  // Input sent now takes effect on the next tick, so both sends below share this one and must be
  // written in the order they were sent.
  const Ticks at = machine.now() + 1;
  input.send(KeyChange{kA, true});
  input.send(AxisMove{2, -5});
  input.send_at(ticks_from_ms(300), ButtonChange{1, true});
  machine.idle_until(ticks_from_ms(200));
  EXPECT_FALSE(dir.exists("keys.txt")) << "whole at the end only";
  recorder.finish();
  // Runs the clock past the 300 ms button after finish, so the text checked below shows that a
  // finished recorder takes no more events.
  machine.idle_until(ticks_from_ms(400));
  const std::string text = text_of(dir.read("keys.txt"));
  EXPECT_EQ(text, "# gameover " + std::string(program_version()) + ", machine: " + kMachine + "\n" +
                      script_line({at, KeyChange{kA, true}}) + "\n" + script_line({at, AxisMove{2, -5}}) + "\n")
      << "the button came after the end";
  EXPECT_EQ(recorded_run(text), (RecordedRun{std::string(program_version()), kMachine}));
  const KeyScript script = parse_key_script(text);
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].at, at);
}

TEST(KeyRecorder, OnlyARecordingsFirstLineSaysWhatItWasRecordedOn) {
  struct Case {
    const char* script;
    std::optional<RecordedRun> run;
  };
  // A match needs both the version and the machine part, on the first line. A CR before the
  // newline is left out of the machine text, and a line that stops right after its label gives an
  // empty machine, not nullopt.
  const Case cases[] = {
      {"# gameover 0.9.1, machine: --svga=none\n10 tap A\n", RecordedRun{"0.9.1", "--svga=none"}},
      {"# gameover 1.0.0, machine: --svga=tseng --mouse\r\n", RecordedRun{"1.0.0", "--svga=tseng --mouse"}},
      {"# gameover 1.0.0, machine: ", RecordedRun{"1.0.0", ""}},
      {"# my own keys, machine: none\n", std::nullopt},
      {"# gameover 1.0.0\n", std::nullopt},
      {"10 tap A\n# gameover 1.0.0, machine: --svga=none\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(recorded_run(c.script), c.run) << c.script;
}

TEST(KeyRecorder, AFileThatCannotBeMadeIsAnError) {
  testing::TempDir dir;
  Machine machine({});
  MachineInput input(machine);
  // The parent directory is missing, and the failure must come from the constructor, before any
  // event is sent.
  EXPECT_THROW(KeyRecorder(input, dir / "no" / "keys.txt", kMachine), std::runtime_error);
}

}  // namespace
}  // namespace trelk
