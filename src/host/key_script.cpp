/*
 * Turns script text into timed input events and writes single events back as script lines.
 * parse_key_script cuts the text into lines; parse_line reads a line's time, picks a parser by the
 * verb and gets back events or a message. The string views passed down shrink as next_word takes
 * words off them, so a line is complete when nothing is left over. The events of the whole script
 * are sorted by time at the end, and play_script queues them with a MachineInput. script_line goes
 * the other way, so its words and numbering must stay those the parsers read.
 */
#include "host/key_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/overloaded.h"
#include "base/text_fields.h"

namespace trelk {

namespace {

// Splits off the first word; `rest` keeps what follows it, without leading blanks.
std::string_view next_word(std::string_view& rest) {
  // Without a blank find_first_of gives npos; capping it at the size makes the second substr
  // return an empty view instead of throwing. An empty `rest` gives an empty word.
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
  // A plain char may be negative and would then print as more than two hex digits. A non-ASCII
  // letter in UTF-8 is reported by its first byte, such as "the byte C3h".
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return quoted(std::string_view(&c, 1));
  char code[8];
  std::snprintf(code, sizeof code, "%02Xh", u);
  return std::string("the byte ") + code;
}

// A line's time: whole milliseconds and the ticks after them.
struct LineTime {
  std::int64_t ms = 0;
  Ticks extra = 0;

  // `ms` milliseconds later, as a script of whole milliseconds always counted.
  Ticks after(std::int64_t later_ms) const { return ticks_from_ms(ms + later_ms) + extra; }
};

// One line's events, or what is wrong with it.
struct LineResult {
  // A blank or comment line leaves both members empty, which is not an error.
  std::vector<TimedInput> events;
  std::optional<std::string> error;
};

LineResult fail(std::string message) { return {{}, std::move(message)}; }

LineResult single(const LineTime& time, InputEvent event) { return {{{time.after(0), event}}, {}}; }

constexpr int kButtons = 4;
constexpr int kAxes = 4;
constexpr int kStickRange = 100;
constexpr int kMickeyMin = -32768;
constexpr int kMickeyMax = 32767;
// The most ticks after a whole millisecond: a millisecond is 14,318.184 of them.
constexpr Ticks kMaxExtraTicks = kTicksPerSecond / 1000;

// Used in both directions: parse_mouse_buttons looks up a name, event_text lists the names of the
// bits set, in this order. The bits are those of MouseButtons::held.
struct MouseButtonName {
  std::string_view name;
  std::uint8_t bit;
};
constexpr MouseButtonName kMouseButtons[] = {{"left", 0b001}, {"right", 0b010}, {"middle", 0b100}};

// A whole number within [lo, hi], written with an optional minus sign.
std::optional<int> number_within(std::string_view word, int lo, int hi) {
  const auto value = whole_number<int>(word);
  if (!value || *value < lo || *value > hi) return std::nullopt;
  return value;
}

LineResult parse_button(const LineTime& time, std::string_view rest) {
  // Each next_word call shortens `rest`, so the calls stand in statements of their own, in the
  // order of the words on the line.
  const auto button = number_within(next_word(rest), 1, kButtons);
  const std::string_view state = next_word(rest);
  if (!button || (state != "down" && state != "up") || !rest.empty()) {
    return fail("expected button N down or button N up, N 1 to 4");
  }
  // Scripts count buttons from 1 and events from 0: "button 3 down" becomes button 2, stick B's
  // first.
  return single(time, ButtonChange{*button - 1, state == "down"});
}

// -100..100 onto the game port's range, 0 the centre and both ends reached.
std::int16_t stick_position(int percent) {
  // The left half is one step longer than the right, so each side has its own scale: -100 gives
  // -32768 and 100 gives 32767, while 50 gives 16383, the fraction being dropped.
  const int end = percent < 0 ? -GamePort::kFullLeft : GamePort::kFullRight;
  return static_cast<std::int16_t>(percent * end / kStickRange);
}

LineResult parse_stick(const LineTime& time, std::string_view rest) {
  const auto x = number_within(next_word(rest), -kStickRange, kStickRange);
  const auto y = number_within(next_word(rest), -kStickRange, kStickRange);
  if (!x || !y || !rest.empty()) return fail("expected stick X Y, each -100 to 100");
  // One line gives two events at the same tick, X before Y.
  return {{{time.after(0), AxisMove{0, stick_position(*x)}}, {time.after(0), AxisMove{1, stick_position(*y)}}}, {}};
}

LineResult parse_axis(const LineTime& time, std::string_view rest) {
  const auto axis = number_within(next_word(rest), 1, kAxes);
  const auto position = number_within(next_word(rest), GamePort::kFullLeft, GamePort::kFullRight);
  if (!axis || !position || !rest.empty()) return fail("expected axis N P, N 1 to 4, P -32768 to 32767");
  // The range check above makes the narrowing to 16 bits lossless.
  return single(time, AxisMove{*axis - 1, static_cast<std::int16_t>(*position)});
}

LineResult parse_mouse_buttons(const LineTime& time, std::string_view rest) {
  const std::string usage = "expected mouse buttons and the buttons held: left, right, middle, or none";
  // "none" counts only when it stands alone; after a button name it is looked up in the table and
  // refused.
  if (rest == "none") return single(time, MouseButtons{0});
  std::uint8_t held = 0;
  while (!rest.empty()) {
    const std::string_view name = next_word(rest);
    const auto* button = std::ranges::find(kMouseButtons, name, &MouseButtonName::name);
    // A name given twice is refused as well: in "left left" the second finds its bit already held.
    if (button == std::end(kMouseButtons) || (held & button->bit) != 0) return fail(usage);
    held |= button->bit;
  }
  // Reached with no bit set when no name was given; letting go of all buttons has to be written as
  // "none".
  if (held == 0) return fail(usage);
  return single(time, MouseButtons{held});
}

LineResult parse_mouse(const LineTime& time, std::string_view rest) {
  // The first word is tried on a copy. In "mouse 5 -3" the copy loses the 5, but `rest` still has
  // it for DX.
  std::string_view words = rest;
  if (next_word(words) == "buttons") return parse_mouse_buttons(time, words);
  const auto dx = number_within(next_word(rest), kMickeyMin, kMickeyMax);
  const auto dy = number_within(next_word(rest), kMickeyMin, kMickeyMax);
  if (!dx || !dy || !rest.empty()) return fail("expected mouse DX DY, each -32768 to 32767 mickeys");
  return single(time, MouseMove{*dx, *dy});
}

LineResult parse_key_event(const LineTime& time, std::string_view verb, std::string_view rest) {
  const std::string_view name = next_word(rest);
  if (name.empty()) return fail(std::string(verb) + " needs a key");
  if (!rest.empty()) return fail("unexpected " + quoted(rest) + " after the key");
  const std::optional<Key> key = key_from_name(name);
  if (!key) return fail("unknown key " + quoted(name) + "; the keys are " + key_names_text());
  if (verb == "down") return single(time, KeyChange{*key, true});
  if (verb == "up") return single(time, KeyChange{*key, false});
  // What is left is "tap", as parse_line passes no other verb here. A tap at 1000 goes down at
  // 1000 ms and up at 1040, so events of other lines can fall between the two once the script is
  // sorted.
  return {{{time.after(0), KeyChange{*key, true}}, {time.after(kTapMs), KeyChange{*key, false}}}, {}};
}

LineResult parse_type(const LineTime& time, std::string_view text) {
  if (text.empty()) return fail("type needs a text");
  LineResult result;
  // Milliseconds from the line's time to the current character. Typing two characters at 1000
  // presses them at 1000 and 1120 and releases them at 1040 and 1160.
  std::int64_t ms = 0;
  for (const char c : text) {
    const std::optional<TypedKey> typed = key_for_char(c);
    // The events already built for earlier characters are dropped, so a line gives all its events
    // or none.
    if (!typed) return fail("cannot type " + describe(c));
    // Both times are converted from the line's start rather than by adding up ticks per character:
    // a millisecond is not a whole number of ticks, and rounding would build up.
    const Ticks down = time.after(ms);
    const Ticks up = time.after(ms + kTapMs);
    // Shift shares its ticks with the key, so only the order of these pushes puts it down before
    // the key and up after it. The later steps must keep that order.
    if (typed->shift) result.events.push_back({down, KeyChange{kLeftShiftKey, true}});
    result.events.push_back({down, KeyChange{typed->key, true}});
    result.events.push_back({up, KeyChange{typed->key, false}});
    if (typed->shift) result.events.push_back({up, KeyChange{kLeftShiftKey, false}});
    ms += kTypeIntervalMs;
  }
  return result;
}

// Also true for an empty text, so parse_time checks for an empty tick part itself and leaves an
// empty millisecond part to from_chars, which reports it as invalid.
bool digits_only(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// MS or MS+N, or what is wrong with it.
std::variant<LineTime, std::string> parse_time(std::string_view time) {
  const auto plus = time.find('+');
  const std::string_view ms_text = time.substr(0, plus);
  // "1000" means 1000+0, while "1000+" leaves an empty tick part and is refused below.
  const std::string_view extra_text = plus == std::string_view::npos ? "0" : time.substr(plus + 1);
  LineTime parsed;
  const std::errc status = std::from_chars(ms_text.data(), ms_text.data() + ms_text.size(), parsed.ms).ec;
  // from_chars alone would accept a minus sign and stop quietly at the first other character, as
  // in "12x". A number too large for 64 bits passes this test, to be reported as too late instead
  // of malformed.
  if (!digits_only(ms_text) || !digits_only(extra_text) || extra_text.empty() ||
      (status != std::errc{} && status != std::errc::result_out_of_range)) {
    return "expected a time in milliseconds, found " + quoted(time);
  }
  // On overflow from_chars leaves parsed.ms at 0, so the status has to be tested beside the value.
  if (status == std::errc::result_out_of_range || parsed.ms > kMaxScriptMs) {
    return "time " + std::string(ms_text) + " ms is too late";
  }
  // The largest count, 14318, has five digits. Longer texts are refused unread, even those padded
  // with zeros.
  const auto extra = extra_text.size() <= 5 ? whole_number<Ticks>(extra_text) : std::nullopt;
  if (!extra || *extra > kMaxExtraTicks) {
    return "the ticks after " + std::string(ms_text) + " ms must be 0 to " + std::to_string(kMaxExtraTicks);
  }
  parsed.extra = *extra;
  return parsed;
}

LineResult parse_line(std::string_view line) {
  // The comment is cut off before any word is read; without a '#' the whole line stays.
  std::string_view rest = trimmed(line.substr(0, line.find('#')));
  if (rest.empty()) return {};
  const auto time = parse_time(next_word(rest));
  if (const auto* error = std::get_if<std::string>(&time)) return fail(*error);
  const LineTime& at = std::get<LineTime>(time);
  const std::string_view verb = next_word(rest);
  if (verb.empty()) return fail("expected down, up, tap, type, button, stick, axis or mouse after the time");
  // The text goes on unsplit, which keeps its inner spaces.
  if (verb == "type") return parse_type(at, rest);
  if (verb == "down" || verb == "up" || verb == "tap") return parse_key_event(at, verb, rest);
  if (verb == "button") return parse_button(at, rest);
  if (verb == "stick") return parse_stick(at, rest);
  if (verb == "axis") return parse_axis(at, rest);
  if (verb == "mouse") return parse_mouse(at, rest);
  return fail("unknown event " + quoted(verb) + " (expected down, up, tap, type, button, stick, axis or mouse)");
}

// The last whole millisecond at or before `at`, as a script counts them, and the ticks after it.
std::string time_text(Ticks at) {
  std::int64_t ms = ms_from_ticks(at);
  // Steps up when the next millisecond has already begun at `at`. Without this the ticks written
  // could amount to a whole millisecond, which parse_time may refuse.
  if (ticks_from_ms(ms + 1) <= at) ++ms;
  return std::to_string(ms) + '+' + std::to_string(at - ticks_from_ms(ms));
}

// Adding 1 to buttons and axes undoes the subtraction in the parsers. Only the basic forms are
// written: a tap comes back as a down and an up line, a stick line as two axis lines.
std::string event_text(const InputEvent& event) {
  return std::visit(
      Overloaded{
          [](const KeyChange& change) { return std::string(change.down ? "down " : "up ") + key_name(change.key); },
          [](const ButtonChange& change) {
            return "button " + std::to_string(change.button + 1) + (change.down ? " down" : " up");
          },
          [](const AxisMove& move) {
            return "axis " + std::to_string(move.axis + 1) + ' ' + std::to_string(move.position);
          },
          [](const MouseMove& move) { return "mouse " + std::to_string(move.dx) + ' ' + std::to_string(move.dy); },
          [](const MouseButtons& buttons) {
            // A mask of 0b101 gives "mouse buttons left middle".
            std::string text = "mouse buttons";
            for (const MouseButtonName& button : kMouseButtons) {
              if ((buttons.held & button.bit) != 0) text.append(" ").append(button.name);
            }
            return buttons.held == 0 ? text + " none" : text;
          },
      },
      event);
}

// A KeyChange matches neither this test nor needs_game_port, so key lines are accepted on any
// machine.
bool needs_mouse(const InputEvent& event) {
  return std::holds_alternative<MouseMove>(event) || std::holds_alternative<MouseButtons>(event);
}

bool needs_game_port(const InputEvent& event) {
  return std::holds_alternative<ButtonChange>(event) || std::holds_alternative<AxisMove>(event);
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  int line_number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number is the one an editor shows.
    ++line_number;
    const auto end = std::min(text.find('\n'), text.size());
    LineResult line = parse_line(text.substr(0, end));
    // The last line may lack its newline; removing more than the view holds would be undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.error) {
      // Events of the lines before the error go too, so a broken script never plays in part.
      script.events.clear();
      script.error = ScriptError{line_number, std::move(*line.error)};
      return script;
    }
    for (const TimedInput& input : line.events) script.events.push_back({input.at, line_number, input.event});
  }
  // The sort must be stable: events of the same tick, such as Shift and its key, keep the order
  // they were added in.
  std::ranges::stable_sort(script.events, {}, &ScriptEvent::at);
  return script;
}

std::string script_line(const TimedInput& input) { return time_text(input.at) + ' ' + event_text(input.event); }

std::optional<ScriptError> missing_device(const KeyScript& script, bool game_port, bool mouse) {
  std::optional<ScriptError> first;
  for (const ScriptEvent& event : script.events) {
    const bool lacks_mouse = needs_mouse(event.event) && !mouse;
    const bool lacks_port = needs_game_port(event.event) && !game_port;
    if ((!lacks_mouse && !lacks_port) || (first && first->line < event.line)) continue;
    first =
        ScriptError{event.line, lacks_mouse ? "no mouse for a mouse line (--no-mouse)"
                                            : "no game port for a button, stick or axis line (--joystick fits one)"};
  }
  return first;
}

void play_script(MachineInput& input, const KeyScript& script) {
  for (const ScriptEvent& event : script.events) input.send_at(event.at, event.event);
}

}  // namespace trelk
