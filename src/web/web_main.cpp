// The game-over program in a web page: the page (page/trelk-page.js) calls
// trelk_run for each run and shows how it ended. Every run's input reaches the
// page as a key script, line by line, so that it can be downloaded and played
// again by `gameover --keys`.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/program.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "host/machine_input.h"
#include "host/machine_options.h"
#include "host/picture_layout.h"
#include "host/program_exits.h"
#include "host/recording_header.h"
#include "host/sound_card_place.h"
#include "web/web_host.h"

namespace {

constexpr int kInternalError = 255;
constexpr const char* kProgramPath = "C:\\GAMEOVER.EXE";
constexpr const char* kGameFolder = "/game";

// How the run ended: its exit code and what that means (empty for a code not
// the program's own), and what it said: the program's standard error, the
// host's notes and the text screen it ended on. The page keeps the last
// screen and shows the words at every end, so there is no message to hold.
// clang-format off
EM_JS(void, page_ended, (int code, const char* meaning, const char* words),
      { Module.trelkPage.ended(code, UTF8ToString(meaning), UTF8ToString(words)); });
// A run's key script: its first line, then one line per input event.
EM_JS(void, page_keys_started, (const char* header), { Module.trelkPage.keysStarted(UTF8ToString(header)); });
EM_JS(void, page_key_line, (const char* line), { Module.trelkPage.keyLine(UTF8ToString(line)); });
// clang-format on

int run(std::optional<trelk::Ticks> hold_at, std::ostringstream& words) {
  trelk::MachineConfig config;
  config.directory = kGameFolder;
  trelk::place_card_by_settings(config, words);
  trelk::MachineConfig hardware = config;
  config.args = {kProgramPath, "-RUN"};
  config.standard_error = [&](std::string_view text) { words << text; };
  trelk::Machine machine(std::move(config));
  trelk::MachineInput input(machine);
  trelk::WebHost host(machine, input, hold_at);
  // Known only now: the host may have fitted a game port.
  hardware.joystick = machine.game_port() != nullptr;
  page_keys_started(trelk::recording_header(trelk::machine_options_text(hardware)).c_str());
  input.set_listener([](const trelk::TimedInput& event) { page_key_line(trelk::script_line(event).c_str()); });
  machine.set_host(&host);
  trelk::Program program(machine);
  const int code = program.run();
  machine.present();
  trelk::HeadlessHost::report_text_screen(machine, words);
  return code;
}

void say_end(int code, std::string_view meaning, const std::ostringstream& words) {
  page_ended(code, std::string(meaning).c_str(), words.str().c_str());
}

}  // namespace

extern "C" {

// One run of the program in the game folder; `hold_at_ms` >= 0 stops the
// machine at that time of its own.
EMSCRIPTEN_KEEPALIVE int trelk_run(double hold_at_ms) {
  std::ostringstream words;
  try {
    std::optional<trelk::Ticks> hold_at;
    if (hold_at_ms >= 0) hold_at = static_cast<trelk::Ticks>(hold_at_ms * trelk::kTicksPerSecond / 1000.0);
    const int code = run(hold_at, words);
    say_end(code, trelk::program_exit_meaning(code).value_or(""), words);
    return code;
  } catch (const std::exception& e) {
    words << "gameover: internal error: " << e.what() << '\n';
    // The page's own failure, not the program's exit: its words say what went wrong.
    say_end(kInternalError, "", words);
    return kInternalError;
  }
}

// Where the picture goes in a stage of the given size in device pixels, as
// the window lays it out sharp: x, y, width, height, the whole factors and
// whether the rest is smoothed, into `out`.
EMSCRIPTEN_KEEPALIVE void trelk_lay_out(int stage_width, int stage_height, int picture_width, int picture_height,
                                        int* out) {
  const trelk::PictureLayout layout =
      trelk::lay_out_picture(trelk::Scaling::kSharp, stage_width, stage_height, picture_width, picture_height);
  const int values[] = {layout.x,          layout.y,          layout.width,         layout.height,
                        layout.prescale_x, layout.prescale_y, layout.smooth ? 1 : 0};
  for (int i = 0; i < 7; ++i) out[i] = values[i];
}

}  // extern "C"
