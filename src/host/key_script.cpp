#include "host/key_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace trelk {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Splits off the first word; `rest` keeps what follows it, without leading blanks.
std::string_view next_word(std::string_view& rest) {
  const auto end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest = trim(rest.substr(end));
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
  std::optional<std::string> error;
};

LineResult fail(std::string message) { return {{}, std::move(message)}; }

LineResult parse_key_event(std::int64_t ms, std::string_view verb, std::string_view rest) {
  const std::string_view name = next_word(rest);
  if (name.empty()) return fail(std::string(verb) + " needs a key");
  if (!rest.empty()) return fail("unexpected " + quoted(rest) + " after the key");
  const std::optional<Key> key = key_from_name(name);
  if (!key) return fail("unknown key " + quoted(name) + "; the keys are " + key_names_text());
  if (verb == "down") return {{{ms, *key, true}}, {}};
  if (verb == "up") return {{{ms, *key, false}}, {}};
  return {{{ms, *key, true}, {ms + kTapMs, *key, false}}, {}};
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
  std::string_view rest = trim(line.substr(0, line.find('#')));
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
  if (verb.empty()) return fail("expected down, up, tap or type after the time");
  if (verb == "type") return parse_type(ms, rest);
  if (verb == "down" || verb == "up" || verb == "tap") return parse_key_event(ms, verb, rest);
  return fail("unknown event " + quoted(verb) + " (expected down, up, tap or type)");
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
      script.error = ScriptError{line_number, std::move(*line.error)};
      return script;
    }
    script.events.insert(script.events.end(), line.events.begin(), line.events.end());
  }
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.ms < b.ms; });
  return script;
}

std::vector<TimedByte> keyboard_bytes(const std::vector<KeyEvent>& events) {
  std::vector<TimedByte> bytes;
  bool left_ctrl = false;
  bool right_ctrl = false;
  for (const KeyEvent& event : events) {
    for (const std::uint8_t byte : key_bytes(event.key, event.down, left_ctrl || right_ctrl)) {
      bytes.push_back({ticks_from_ms(event.ms), byte});
    }
    if (event.key == kLeftCtrlKey) left_ctrl = event.down;
    if (event.key == kRightCtrlKey) right_ctrl = event.down;
  }
  return bytes;
}

void feed_keyboard(KeyboardController& keyboard, const std::vector<KeyEvent>& events) {
  for (const TimedByte& sent : keyboard_bytes(events)) keyboard.feed(sent.at, sent.byte);
}

}  // namespace trelk
