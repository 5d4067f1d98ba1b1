/*
 * Connects the emulated machine to a browser page: pictures and samples go out through small
 * JavaScript functions, keys and controllers come in. Browser callbacks only queue key changes in
 * keys_; take_input sends them later from the machine's own calls, together with the controller
 * changes. clock_jumped and present_frame both pace first, and pacing may yield to the browser,
 * which is when callbacks get to run. The callbacks hold a pointer to the host, so it must stay in
 * place until its destructor removes them.
 */
#include "web/web_host.h"

#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <utility>

#include "host/pc_keys.h"
#include "platform/sound_mixer.h"

namespace trelk {

namespace {

// The page's side (page/trelk-page.js). The bodies are JavaScript.
// clang-format off
EM_JS(void, page_show, (const std::uint32_t* pixels, int width, int height),
      { Module.trelkPage.show(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width, height); });
// HEAP16 is indexed in samples, not bytes, so the address is halved: byte address 1000 is index
// 500. The subarray is a view of the module's memory, not a copy.
EM_JS(void, page_play, (const std::int16_t* samples, int count),
      { Module.trelkPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count)); });
EM_JS(void, page_machine_time, (double ms), { Module.trelkPage.machineTime(ms); });
EM_JS(void, page_sound_rate, (double hz), { Module.trelkPage.soundRate(hz); });
EM_JS(void, page_held, (), { Module.trelkPage.held(); });
// Suspends the C++ call stack until the next animation frame; key and blur callbacks can run
// meanwhile and change the host's queues.
EM_ASYNC_JS(void, page_next_frame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });
// clang-format on

// The browser keeps F11, its own fullscreen key.
constexpr std::string_view kBrowserKey = "F11";
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr double kAxisRange = 32767.0;

RealtimePacer::Nanos wall_now() {
  return std::chrono::duration_cast<RealtimePacer::Nanos>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

// The page's frames are the host's only sleep: a hidden page gets none.
RealtimePacer::WallClock frame_clock() {
  // The test comes after the wait, so a call gives the browser at least one frame even if the time
  // has already passed.
  return {wall_now, [](RealtimePacer::Nanos until) {
            do {
              page_next_frame();
            } while (wall_now() < until);
          }};
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* host) {
  // Returning true tells the browser not to act on the key itself.
  return static_cast<WebHost*>(host)->take_key(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0);
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* host) {
  // Keys released while the page had no focus never reach it.
  static_cast<WebHost*>(host)->release_keys();
  return false;
}

// The controllers connected, in the browser's order. The browser lists empty
// slots too, and keeps a controller in its slot while it is connected.
std::vector<EmscriptenGamepadEvent> connected_gamepads() {
  std::vector<EmscriptenGamepadEvent> pads;
  // The status calls below read the snapshot taken here, so it must be renewed first. If sampling
  // fails, the list is empty, as with no controller.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return pads;
  const int slots = emscripten_get_num_gamepads();
  for (int i = 0; i < slots; ++i) {
    EmscriptenGamepadEvent pad{};
    if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected != 0) pads.push_back(pad);
  }
  return pads;
}

std::int16_t axis_position(double value) {
  // Clamping comes first so that the result fits 16 bits. A value of 0.5 gives 16383.5, rounded to
  // 16384; -1.0 gives -32767.
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kAxisRange));
}

}  // namespace

WebHost::WebHost(Machine& machine, MachineInput& input, std::optional<Ticks> hold_at)
    : machine_(machine), input_(input), hold_at_(hold_at), pacer_(frame_clock()), last_input_(machine.now()) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_blur);
  // take_controllers returns at once while the machine has no game port, so the port is fitted
  // here, before the first input is taken.
  if (!connected_gamepads().empty()) machine_.fit_game_port();
  page_sound_rate(SoundMixer::kRateHz);
}

WebHost::~WebHost() {
  // Null callbacks remove the handlers, which would otherwise call into a destroyed host.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
}

bool WebHost::take_key(const char* code, bool down, bool repeat) {
  if (code == kBrowserKey) return false;
  const auto key = pc_key_for_code(code);
  if (!key) return false;
  // The machine's keyboard makes its own repeats.
  if (repeat) return true;
  // held_ has each key at most once, so release_keys queues a single release for it.
  const auto held = std::find(held_.begin(), held_.end(), *key);
  if (down && held == held_.end()) held_.push_back(*key);
  if (!down && held != held_.end()) held_.erase(held);
  keys_.push_back({*key, down});
  return true;
}

void WebHost::release_keys() {
  // The releases join the end of the queue, behind presses not yet sent, so a press never arrives
  // after its own release.
  for (const Key& key : held_) keys_.push_back({key, false});
  held_.clear();
}

void WebHost::clock_jumped(Ticks now) {
  // Pacing comes first because keys can arrive while it waits; the input taken next then includes
  // them.
  pace(now);
  if (now - last_input_ >= kInputInterval) take_input(now);
}

void WebHost::present_frame(Ticks now, Monitor& monitor) {
  pace(now);
  take_input(now);
  // On false, the drawing and the call to the page are both skipped and the canvas keeps its
  // picture.
  if (!shown_.take(monitor)) return;
  image_.draw(shown_.frame());
  page_show(image_.pixels().data(), image_.width(), image_.height());
}

void WebHost::play_samples(std::span<const std::int16_t> samples) {
  page_play(samples.data(), static_cast<int>(samples.size()));
}

void WebHost::pace(Ticks now) {
  // Checked before pacing, so the machine goes no further once the hold time is reached.
  if (hold_at_ && now >= *hold_at_) hold_forever();
  pacer_.pace(now);
}

void WebHost::take_input(Ticks now) {
  // Noted on both paths, so input taken with a frame also puts off the next one on a clock jump.
  last_input_ = now;
  // The conversion to double comes before the multiplication, so a large tick count cannot
  // overflow. A now equal to kTicksPerSecond gives 1000 ms.
  page_machine_time(static_cast<double>(now) * 1000.0 / kTicksPerSecond);
  for (const KeyChange& change : keys_) input_.send(change);
  keys_.clear();
  take_controllers();
}

void WebHost::take_controllers() {
  if (machine_.game_port() == nullptr) return;
  const std::vector<EmscriptenGamepadEvent> pads = connected_gamepads();
  // Looks a controller up by the browser's index, not by its place in the list, which leaves out
  // empty slots: a lone controller in slot 2 is element 0.
  const auto pad_at = [&](int index) { return std::ranges::find(pads, index, &EmscriptenGamepadEvent::index); };
  for (std::optional<int>& pad : pads_) {
    // Lost controllers are dropped before new ones are placed, so a freed stick can be taken again
    // in the same pass.
    if (pad && pad_at(*pad) == pads.end()) pad.reset();
  }
  for (const EmscriptenGamepadEvent& pad : pads) {
    const auto free = std::ranges::find(pads_, std::optional<int>{});
    if (free == pads_.end()) break;
    // A controller that already has a stick is passed over; otherwise one controller could drive
    // both.
    if (std::ranges::find(pads_, std::optional<int>{pad.index}) == pads_.end()) *free = pad.index;
  }
  // Every index still in pads_ is in the list by now, since the first loop reset the others, so
  // the lookup below can be dereferenced.
  for (std::size_t stick = 0; stick < GamePort::kSticks; ++stick) {
    // A stick without its controller is centred, its buttons up.
    const EmscriptenGamepadEvent pad = pads_[stick] ? *pad_at(*pads_[stick]) : EmscriptenGamepadEvent{};
    const int s = static_cast<int>(stick);
    for (const int axis : {kAxisX, kAxisY}) {
      // The empty event of a free stick has no axes, so this test picks the centre; a controller
      // with too few axes gets it too.
      const std::int16_t position = pad.numAxes > axis ? axis_position(pad.axis[axis]) : GamePort::kCentre;
      std::int16_t& sent = axes_[s * GamePort::kAxes + axis];
      if (position != sent) input_.send(AxisMove{s * GamePort::kAxes + axis, position});
      sent = position;
    }
    for (int button = 0; button < GamePort::kButtons; ++button) {
      // Buttons beyond those the controller has count as up.
      const bool held = pad.numButtons > button && pad.digitalButton[button] != 0;
      bool& sent = buttons_[s * GamePort::kButtons + button];
      if (held != sent) input_.send(ButtonChange{s * GamePort::kButtons + button, held});
      sent = held;
    }
  }
}

void WebHost::hold_forever() {
  page_held();
  // Never returns, so the machine stands still, while waiting by frames keeps the page responsive.
  for (;;) page_next_frame();
}

}  // namespace trelk
