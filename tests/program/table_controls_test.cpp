// The controls during the table display, the whole program run headless with
// a script: the keys that end it and those that do not, held keys and their
// repeats, the emergency exit, the game port's buttons and stick, the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Offset in TRELK.CFG of the byte the program writes after detection: 1 with a game port, 0 for
// the keyboard.
constexpr std::size_t kControlDevice = 1;
constexpr const char* kEmergency = "Emergency exit by users request.";

// Fire 1 on LeftCtrl, fire 2 on Tab; a score of 20 does not qualify, so the
// table display waits from about 4 s to 9 s.
Bytes settings(std::int32_t score) {
  Bytes cfg = testing::settings_bytes(score, 2, 3);
  // The file keeps keys as scan codes, so a changed key here needs its code, not a character. The
  // scripts below name the same keys as LeftCtrl and Tab.
  cfg[46] = 0x1D;
  cfg[47] = 0x0F;
  return cfg;
}

// The folder is gone once run() returns, so whatever a test wants to check afterwards has to be
// carried out in here.
struct TableRun {
  testing::ProcessResult result;
  Bytes cfg;  // TRELK.CFG afterwards
};

// Runs the program once in a folder of its own. The default score of 20 goes straight to the
// table; a test that needs the name entry and the save passes a qualifying one such as 950.
TableRun run(const std::string& script, std::vector<std::string> options = {}, std::int32_t score = 20) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", settings(score));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  dir.write("keys.txt", Bytes(script.begin(), script.end()));
  options.insert(options.end(), {"--keys", "keys.txt", "-RUN"});
  // A braced list is evaluated from left to right, so the program has ended before TRELK.CFG is
  // read. Built in another order, cfg could hold the settings from before the run.
  return {testing::run_gameover(dir.path(), options), dir.read("TRELK.CFG")};
}

TEST(TableControls, WhatEndsTheTableAndWhatDoesNot) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> options;
    int code;
    const char* message = "";
  };
  // Only the rows with button or stick lines get the port: without it such a line is a script
  // error and the run ends with code 2.
  const std::vector<std::string> port{"--joystick"};
  // A script time of 1000 falls on the game-over picture and 5000 in the table's wait. A key
  // tapped early is over before the table listens, while one held down still counts through its
  // repeats. Code 0 means the table ran its time, 10 that a key or button ended it, 255 the
  // emergency exit.
  const Case cases[] = {
      {"Space tapped on the game-over picture", "1000 tap Space", {}, 0},
      {"Space held from the game-over picture on: its repeats reach the handler", "1000 down Space", {}, 10},
      {"Esc held since the game-over picture", "1900 down Esc", {}, 10},
      {"the fire 1 key held since before the table", "1000 down LeftCtrl", {}, 10},
      {"A held does not", "1000 down A", {}, 0},
      {"left Alt, then Q", "5000 down LeftAlt\n5100 down Q", {}, 255, kEmergency},
      {"Q, then right Alt", "5000 down Q\n5100 down RightAlt", {}, 255, kEmergency},
      {"Alt and Q held from the game-over picture on: only Q repeats, Alt reads up",
       "1000 down LeftAlt\n1100 down Q",
       {},
       0},
      {"Alt+Q tapped on the game-over picture", "1000 down LeftAlt\n1100 tap Q\n1200 up LeftAlt", {}, 0},
      {"joystick A's button 1", "5000 button 1 down\n5100 button 1 up", port, 10},
      {"joystick A's button 2", "5000 button 2 down\n5100 button 2 up", port, 10},
      {"joystick B's buttons do not", "5000 button 3 down\n5100 button 4 down", port, 0},
      {"the stick does not", "5000 stick -100 100\n5500 stick 100 -100\n6000 stick 0 0", port, 0},
      {"the mouse does not", "5000 mouse 300 200\n5100 mouse -300 -200", {}, 0},
  };
  for (const Case& c : cases) {
    const TableRun r = run(c.script, c.options);
    EXPECT_EQ(r.result.exit_code, c.code) << c.what << "\n" << r.result.standard_error;
    EXPECT_NE(r.result.standard_error.find(c.message), std::string::npos) << c.what;
  }
}

TEST(TableControls, DetectionSavesTheControlDeviceItFound) {
  const std::string name = "8000 type ann\n9000 tap Enter\n";
  // The score of 950 leads to the name entry, and the save after it is what writes the device
  // byte.
  const TableRun with_port = run(name, {"--joystick"}, 950);
  ASSERT_EQ(with_port.result.exit_code, 0) << with_port.result.standard_error;
  EXPECT_EQ(with_port.cfg[kControlDevice], 1);
  // The second half starts from 1 and expects 0, so a program that left the byte alone would fail.
  // It builds its folder by hand because run() writes settings of its own.
  Bytes joystick_set = settings(950);
  joystick_set[kControlDevice] = 1;
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", joystick_set);
  dir.write("keys.txt", Bytes(name.begin(), name.end()));
  ASSERT_EQ(testing::run_gameover(dir.path(), {"--keys", "keys.txt", "-RUN"}).exit_code, 0);
  EXPECT_EQ(dir.read("TRELK.CFG")[kControlDevice], 0) << "no game port: keyboard";
}

TEST(TableControls, ALineForADeviceTheMachineLacksIsAScriptError) {
  struct Case {
    std::string script;
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {"100 tap A\n200 button 1 down\n", {}, "gameover: keys.txt:2: no game port for a button, stick or axis line"},
      {"300 stick 0 0\n100 button 2 up\n",
       {"--joystick", "--no-joystick"},
       "gameover: keys.txt:1: no game port for a button, stick or axis line"},
      {"# moves\n\n100 mouse 1 1\n", {"--no-mouse"}, "gameover: keys.txt:3: no mouse for a mouse line (--no-mouse)\n"},
  };
  for (const Case& c : cases) {
    const TableRun r = run(c.script, c.options, 950);
    EXPECT_EQ(r.result.exit_code, 2) << c.script;
    // rfind from position 0 can match only at the very start, so the message has to be the first
    // thing on standard error.
    EXPECT_EQ(r.result.standard_error.rfind(c.message, 0), 0u) << r.result.standard_error;
    EXPECT_EQ(r.cfg, settings(950)) << "the program never ran";
  }
}

}  // namespace
}  // namespace trelk
