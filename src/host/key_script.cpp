#include "host/key_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/text_fields.h"

namespace trelk {

namespace {

// Splits off the first word; `rest` keeps what follows it, without leading blanks.
std::string_view next_word(std::string_view& rest) {
  const auto end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest = trimmed(rest.substr(end));
  return word;
}

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result.append(text);
  result.push_back('\'');
  return result;
}

std::string describe(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return quoted(std::string_view(&c, 1));
  char code[8];
  std::snprintf(code, sizeof code, "%02Xh", u);
  return std::string("the byte ") + code;
}

// One line's events, or what is wrong with it.
struct LineResult {
  std::vector<KeyEvent> events;
  std::vector<ControlEvent> controls;
  std::optional<std::string> error;
};

LineResult fail(std::string message) { return {{}, {}, std::move(message)}; }

LineResult control(ControlEvent event) { return {{}, {event}, {}}; }

constexpr int kButtons = 4;
constexpr int kStickRange = 100;
constexpr int kMickeyMin = -32768;
constexpr int kMickeyMax = 32767;

// A whole number within [lo, hi], written with an optional minus sign.
std::optional<int> number_within(std::string_view word, int lo, int hi) {
  const auto value = whole_number<int>(word);
  if (!value || *value < lo || *value > hi) return std::nullopt;
  return value;
}

LineResult parse_button(std::int64_t ms, std::string_view rest) {
  const auto button = number_within(next_word(rest), 1, kButtons);
  const std::string_view state = next_word(rest);
  if (!button || (state != "down" && state != "up") || !rest.empty()) {
    return fail("expected button N down or button N up, N 1 to 4");
  }
  return control({ms, 0, ControlEvent::Kind::kButton, *button, 0, state == "down"});
}

// Two numbers within [lo, hi] and nothing after them.
LineResult parse_pair(std::int64_t ms, std::string_view rest, ControlEvent::Kind kind, int lo, int hi,
                      const std::string& usage) {
  const auto first = number_within(next_word(rest), lo, hi);
  const auto second = number_within(next_word(rest), lo, hi);
  if (!first || !second || !rest.empty()) return fail(usage);
  return control({ms, 0, kind, *first, *second, false});
}

LineResult parse_key_event(std::int64_t ms, std::string_view verb, std::string_view rest) {
  const std::string_view name = next_word(rest);
  if (name.empty()) return fail(std::string(verb) + " needs a key");
  if (!rest.empty()) return fail("unexpected " + quoted(rest) + " after the key");
  const std::optional<Key> key = key_from_name(name);
  if (!key) return fail("unknown key " + quoted(name) + "; the keys are " + key_names_text());
  if (verb == "down") return {{{ms, *key, true}}, {}, {}};
  if (verb == "up") return {{{ms, *key, false}}, {}, {}};
  return {{{ms, *key, true}, {ms + kTapMs, *key, false}}, {}, {}};
}

LineResult parse_type(std::int64_t ms, std::string_view text) {
  if (text.empty()) return fail("type needs a text");
  LineResult result;
  for (const char c : text) {
    const std::optional<TypedKey> typed = key_for_char(c);
    if (!typed) return fail("cannot type " + describe(c));
    const std::int64_t up = ms + kTapMs;
    if (typed->shift) result.events.push_back({ms, kLeftShiftKey, true});
    result.events.push_back({ms, typed->key, true});
    result.events.push_back({up, typed->key, false});
    if (typed->shift) result.events.push_back({up, kLeftShiftKey, false});
    ms += kTypeIntervalMs;
  }
  return result;
}

LineResult parse_line(std::string_view line) {
  std::string_view rest = trimmed(line.substr(0, line.find('#')));
  if (rest.empty()) return {};
  const std::string_view time = next_word(rest);
  std::int64_t ms = 0;
  const std::errc status = std::from_chars(time.data(), time.data() + time.size(), ms).ec;
  const bool digits_only = time.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits_only || (status != std::errc{} && status != std::errc::result_out_of_range)) {
    return fail("expected a time in milliseconds, found " + quoted(time));
  }
  if (status == std::errc::result_out_of_range || ms > kMaxScriptMs) {
    return fail("time " + std::string(time) + " ms is too late");
  }
  const std::string_view verb = next_word(rest);
  if (verb.empty()) return fail("expected down, up, tap, type, button, stick or mouse after the time");
  if (verb == "type") return parse_type(ms, rest);
  if (verb == "down" || verb == "up" || verb == "tap") return parse_key_event(ms, verb, rest);
  if (verb == "button") return parse_button(ms, rest);
  if (verb == "stick") {
    return parse_pair(ms, rest, ControlEvent::Kind::kStick, -kStickRange, kStickRange,
                      "expected stick X Y, each -100 to 100");
  }
  if (verb == "mouse") {
    return parse_pair(ms, rest, ControlEvent::Kind::kMouse, kMickeyMin, kMickeyMax,
                      "expected mouse DX DY, each -32768 to 32767 mickeys");
  }
  return fail("unknown event " + quoted(verb) + " (expected down, up, tap, type, button, stick or mouse)");
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto end = std::min(text.find('\n'), text.size());
    LineResult line = parse_line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.error) {
      script.events.clear();
      script.controls.clear();
      script.error = ScriptError{line_number, std::move(*line.error)};
      return script;
    }
    script.events.insert(script.events.end(), line.events.begin(), line.events.end());
    for (ControlEvent& event : line.controls) {
      event.line = line_number;
      script.controls.push_back(event);
    }
  }
  const auto by_time = [](const auto& a, const auto& b) { return a.ms < b.ms; };
  std::stable_sort(script.events.begin(), script.events.end(), by_time);
  std::stable_sort(script.controls.begin(), script.controls.end(), by_time);
  return script;
}

std::vector<TimedKey> keyboard_keys(const std::vector<KeyEvent>& events) {
  std::vector<TimedKey> keys;
  bool left_ctrl = false;
  bool right_ctrl = false;
  for (const KeyEvent& event : events) {
    keys.push_back({ticks_from_ms(event.ms), key_codes(event.key, left_ctrl || right_ctrl), event.down});
    if (event.key == kLeftCtrlKey) left_ctrl = event.down;
    if (event.key == kRightCtrlKey) right_ctrl = event.down;
  }
  return keys;
}

void feed_keyboard(KeyboardController& keyboard, const std::vector<KeyEvent>& events) {
  for (TimedKey& key : keyboard_keys(events)) {
    if (key.down) {
      keyboard.key_down(key.at, std::move(key.codes));
    } else {
      keyboard.key_up(key.at, std::move(key.codes));
    }
  }
}

std::optional<ScriptError> missing_device(const std::vector<ControlEvent>& controls, bool game_port, bool mouse) {
  std::optional<ScriptError> first;
  for (const ControlEvent& event : controls) {
    const bool is_mouse = event.kind == ControlEvent::Kind::kMouse;
    if ((is_mouse ? mouse : game_port) || (first && first->line < event.line)) continue;
    first = ScriptError{event.line, is_mouse ? "no mouse for a mouse line (--no-mouse)"
                                             : "no game port for a button or stick line (--joystick fits one)"};
  }
  return first;
}

namespace {

// -100..100 onto the game port's range, 0 the centre and both ends reached.
std::int16_t stick_position(int percent) {
  const int end = percent < 0 ? -GamePort::kFullLeft : GamePort::kFullRight;
  return static_cast<std::int16_t>(percent * end / kStickRange);
}

void play_control(Machine& machine, const ControlEvent& event) {
  switch (event.kind) {
    case ControlEvent::Kind::kButton: {
      const int index = event.first - 1;
      machine.game_port()->set_button(index / GamePort::kButtons, index % GamePort::kButtons, event.down);
      break;
    }
    case ControlEvent::Kind::kStick:
      machine.game_port()->set_axis(0, 0, stick_position(event.first));
      machine.game_port()->set_axis(0, 1, stick_position(event.second));
      break;
    case ControlEvent::Kind::kMouse:
      machine.mouse()->move(event.first, event.second);
      break;
  }
}

}  // namespace

void play_controls(Machine& machine, const std::vector<ControlEvent>& controls) {
  for (const ControlEvent& event : controls) {
    machine.scheduler().schedule(ticks_from_ms(event.ms), [&machine, event] { play_control(machine, event); });
  }
}

}  // namespace trelk
