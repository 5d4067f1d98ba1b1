// Every end of the whole program leaves the machine as it found it: INT 8 and
// INT 9 hold the vectors of the start, the timer runs at divisor 65,535 in
// mode 2, the mouse driver calls no routine of the program, the sound card
// that played the music is halted with its IRQ masked and its vector back,
// and each exit step ran once, in the reverse order of the start-up steps.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/stop_signals.h"
#include "host/window_closed.h"
#include "support/bank_builder.h"
#include "support/native_program.h"
#include "support/picture_files.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// Within the table display's wait (about 4 s to 9 s) for the small bank and a score that does not qualify.
constexpr const char* kDuringTheTable = "5000";
constexpr std::uint8_t kCardVector = 0x0F;

struct EndCase {
  const char* what;
  std::uint8_t code;
  std::string keys;         // a script, its times in ms
  std::int32_t score = 10;  // does not qualify against the sample rows
  std::uint32_t heap_kb = 512;
  const char* missing_member = nullptr;
  std::optional<std::int64_t> window_closes_ms = {};
  bool by_signal = false;  // the run is stopped by SIGTERM then instead
};

// A window that is closed at a machine time, or a run that a signal stops then.
class ClosingWindow final : public HostLink {
 public:
  ClosingWindow(Ticks at, bool by_signal) : at_(at), by_signal_(by_signal) {}
  void clock_jumped(Ticks now) override {
    if (now < at_) return;
    if (by_signal_) throw Stopped{SIGTERM};
    throw WindowClosed{};
  }

 private:
  Ticks at_;
  bool by_signal_;
};

struct EndRun {
  explicit EndRun(const EndCase& c) : machine(config(c)) {
    write_folder(c);
    start8 = machine.cpu().vector(0x08);
    start9 = machine.cpu().vector(0x09);
    start_card = machine.cpu().vector(kCardVector);
    const FarPtr dos = machine.cpu().vector(0x21);
    dos_spy = testing::hook_vector(machine, 0x21, [this, dos](Registers& r) {
      if (machine.run_time().ending() && r.ah() == 0x25) {
        if (vectors_set_at_end.empty()) rate_at_first_exit_step = program.units().output.SampleRate;
        ++vectors_set_at_end[r.al()];
      }
      if (r.ah() == 0x25) log(r.al() == 0x08 ? "timer vector" : r.al() == 0x09 ? "keyboard vector" : "a vector");
      machine.cpu().call_as_interrupt(dos, r);
    });
    const FarPtr mouse = machine.cpu().vector(0x33);
    mouse_spy = testing::hook_vector(machine, 0x33, [this, mouse](Registers& r) {
      if (machine.run_time().ending()) ++mouse_services_at_end[r.ax];
      if (r.ax == 0x00) log("mouse reset");
      if (r.ax == 0x0C) log("mouse routine");
      machine.cpu().call_as_interrupt(mouse, r);
    });
    machine.run_time().set_exit_step([this] {
      ++last_exit_steps;
      log("the first exit step");
    });
    testing::feed_script(machine, c.keys);
    if (c.window_closes_ms) {
      window.emplace(ticks_from_ms(*c.window_closes_ms), c.by_signal);
      machine.set_host(&*window);
    }
    try {
      code = program.run();
    } catch (const WindowClosed&) {
      end_cut_short(machine, program);
      code = WindowClosed::kExitCode;
    } catch (const Stopped& stop) {
      end_cut_short(machine, program);
      code = static_cast<std::uint8_t>(stop.exit_code());
    }
  }
  // At the end each entry says whether the music was still playing then.
  void log(const std::string& what) {
    if (!machine.run_time().ending()) {
      started.push_back(what);
    } else {
      ended.push_back(what + (program.units().output.SampleRate != 0 ? ", music on" : ""));
    }
  }
  MachineConfig config(const EndCase& c) const {
    MachineConfig m;
    m.directory = dir.path();
    m.args = {"C:\\GAMEOVER.EXE", "-RUN"};
    m.heap_kb = c.heap_kb;
    return m;
  }
  void write_folder(const EndCase& c) {
    std::vector<testing::Member> members = testing::picture_members();
    std::erase_if(members, [&](const testing::Member& m) { return c.missing_member && m.name == c.missing_member; });
    dir.write("trelk.-0", testing::bank_bytes(members));
    auto cfg = testing::settings_bytes(c.score);
    cfg[0] = 2;  // the sound card, at 220h on IRQ 7
    dir.write("TRELK.CFG", cfg);
    dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  }
  TempDir dir;
  Machine machine;
  Program program{machine};
  FarPtr start8, start9, start_card;
  RoutineHandle dos_spy, mouse_spy;
  std::optional<ClosingWindow> window;
  std::map<std::uint8_t, int> vectors_set_at_end;
  std::map<std::uint16_t, int> mouse_services_at_end;
  std::vector<std::string> started, ended;  // in order
  int last_exit_steps = 0;
  std::uint16_t rate_at_first_exit_step = 0;  // the timer's exit step sets a vector first
  std::uint8_t code = 0;
};

TEST(ProgramEnds, EveryEndPutsTheMachineBackAndRunsEachExitStepOnce) {
  const std::string table = kDuringTheTable;
  const EndCase cases[] = {
      {"normal end", 0, ""},
      {"cut short by Esc", 10, table + " tap Esc\n"},
      {"emergency exit", 255, table + " down LeftAlt\n" + table + " tap Q\n"},
      {"fatal error", 255, "", 10, 512, "TERMINAL.PCX"},
      {"heap overflow", 203, "", 5000, 48},
      {"Ctrl-Break during the entry", 255, "8000 type an\n8500 down LeftCtrl\n8550 tap Pause\n", 5000},
      {"the window closed during the table", 255, "", 10, 512, nullptr, 4000},
      {"stopped by SIGTERM during the table", 143, "", 10, 512, nullptr, 4000, true},
  };
  for (const EndCase& c : cases) {
    EndRun run(c);
    EXPECT_EQ(run.code, c.code) << c.what;
    Machine& m = run.machine;
    EXPECT_EQ(m.cpu().vector(0x08), run.start8) << c.what;
    EXPECT_EQ(m.cpu().vector(0x09), run.start9) << c.what;
    EXPECT_EQ(m.pit().mode(0), 2) << c.what;
    EXPECT_EQ(m.pit().divisor(0), 0xFFFFu) << c.what;
    EXPECT_NE(run.program.main_sequence().MusicModule, 0) << c.what << ": the music had started";
    EXPECT_EQ(run.program.units().player.Module == 0, c.code == 0 || c.code == 10)
        << c.what << ": the sequence's own ends release the module";
    EXPECT_EQ(run.rate_at_first_exit_step == 0, c.code == 0 || c.code == 10)
        << c.what << ": the sequence's own ends stop the music before the exit steps";
    EXPECT_EQ(run.program.units().output.SampleRate, 0) << c.what;
    EXPECT_FALSE(m.sound_card()->playing()) << c.what;
    EXPECT_TRUE(m.dma().masked()) << c.what;
    EXPECT_NE(m.in8(0x21) & 0x80, 0) << c.what << ": IRQ 7 masked";
    EXPECT_EQ(m.cpu().vector(kCardVector), run.start_card) << c.what;
    EXPECT_EQ(run.last_exit_steps, 1) << c.what << ": the chain ran to its end once";
    // Mouse, input and timer start in that order, and the main sequence gives the BIOS its keyboard back.
    ASSERT_GE(run.started.size(), 5u) << c.what;
    EXPECT_EQ(std::vector(run.started.begin(), run.started.begin() + 5),
              (std::vector<std::string>{"mouse reset", "mouse routine", "keyboard vector", "timer vector",
                                        "keyboard vector"}))
        << c.what;
    // The exit steps run the other way round; the music, when the sequence left it on, stops after the mouse's.
    const std::string music = c.code == 0 || c.code == 10 ? "" : ", music on";
    EXPECT_EQ(run.ended, (std::vector<std::string>{"timer vector" + music, "keyboard vector" + music,
                                                   "mouse routine" + music, "the first exit step"}))
        << c.what;
    EXPECT_EQ(run.vectors_set_at_end, (std::map<std::uint8_t, int>{{0x08, 1}, {0x09, 1}})) << c.what;
    EXPECT_EQ(run.mouse_services_at_end, (std::map<std::uint16_t, int>{{0x0C, 1}})) << c.what;
    const std::uint16_t x = run.program.units().mouse.MouseX;
    const std::uint16_t y = run.program.units().mouse.MouseY;
    m.mouse()->move(-40, -40);
    m.idle_until(m.now() + ticks_from_ms(100));
    EXPECT_EQ(run.program.units().mouse.MouseX, x) << c.what << ": the driver still calls the program";
    EXPECT_EQ(run.program.units().mouse.MouseY, y) << c.what;
  }
}

// Whether the bank's temporary file is there, as the program's DOS sees it.
bool temp_file_there(Machine& machine, Program& program) {
  const DosResult temp = machine.dos().open(program.units().bank.temp_file_name(), OpenMode::kRead);
  if (temp.ok()) machine.dos().close(static_cast<std::uint16_t>(temp.value));
  return temp.ok();
}

// A host that ends the run at its first frame while the bank's temporary file is there.
class ClosingWhileUnpacked final : public HostLink {
 public:
  ClosingWhileUnpacked(Machine& machine, Program& program) : machine_(machine), program_(program) {}
  void clock_jumped(Ticks) override {}
  void present_frame(Ticks, Monitor&) override {
    if (!program_.units().bank.temp_file_name().empty() && temp_file_there(machine_, program_)) throw WindowClosed{};
  }

 private:
  Machine& machine_;
  Program& program_;
};

TEST(ProgramEnds, ARunCutShortWhileABankMemberIsReadLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("trelk.-0", testing::bank_bytes(testing::picture_members()));
  MachineConfig config;
  config.directory = dir.path();
  config.args = {"C:\\GAMEOVER.EXE", "-RUN"};
  Machine machine(config);
  Program program(machine);
  ClosingWhileUnpacked host(machine, program);
  machine.set_host(&host);
  ASSERT_THROW(program.run(), WindowClosed) << "a frame came while the member was read";
  end_cut_short(machine, program);
  EXPECT_FALSE(temp_file_there(machine, program));
}

}  // namespace
}  // namespace trelk
