/*
 * Translates between the codes in a SettingsRecord and the words a person types and reads. One
 * table serves the fields that take a word: apply_setting searches it by word to store a code, and
 * describe searches it by code to find the word. The card and the keys have parsers of their own,
 * and key names and scan codes are matched by control_key_scan and control_key_name. Bad input
 * comes back as a text to show, and the record is changed only once the whole value has been
 * accepted.
 */
#include "named_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "host/key_names.h"

namespace trelk::setup {

namespace {

// The views point at string literals in choice_fields, so they stay valid for the whole run;
// choices_of hands them out as they are.
struct Choice {
  std::string_view word;
  std::uint8_t code;
  std::string_view meaning;
};

// A field that takes one of a few words. A stored code that no word writes
// reads as `fallback` when the program treats every such code alike.
struct ChoiceField {
  std::string_view name;
  // A pointer to member, so that the same code can read and write whichever byte of the record the
  // entry stands for.
  std::uint8_t SettingsRecord::*member;
  std::vector<Choice> choices;
  // An index into `choices`, not a stored code. Music has 1, its "off" entry, so a MusicOff of 5
  // reads as "off".
  std::optional<std::size_t> fallback;
  // Shown for an unlisted code when there is no fallback; the fields with a fallback leave it
  // empty.
  std::string_view unknown_meaning;
};

// describe prints entry 0 ahead of the card's port and IRQ and the rest after them, so sound has
// to stay first. The array is static, which keeps the pointers that choice_field returns valid.
const std::array<ChoiceField, 5>& choice_fields() {
  static const std::array<ChoiceField, 5> fields{
      ChoiceField{"sound",
                  &SettingsRecord::SoundDevice,
                  {{"speaker", 0, "the PC speaker: sound effects, no music"},
                   {"blaster", 2, "Sound Blaster at the higher output rate (16393 Hz)"},
                   {"blaster-low", 3, "Sound Blaster at the lower output rate (8196 Hz)"},
                   {"none", 4, "no sound at all"}},
                  std::nullopt,
                  "no music, and speaker effects that step without sounding"},
      ChoiceField{"paging",
                  &SettingsRecord::PagingHardware,
                  {{"tseng", 0, "Tseng SVGA: two display pages"},
                   {"trident", 1, "Trident SVGA: two display pages"},
                   {"none", 2, "one display page"}},
                  std::nullopt,
                  "no card the program knows: it uses one display page"},
      ChoiceField{"grey", &SettingsRecord::GreyDisplay, {{"off", 0, "colour"}, {"on", 1, "grey shades"}}, 0, {}},
      ChoiceField{"music",
                  &SettingsRecord::MusicOff,
                  {{"on", 0, "the music plays"}, {"off", 1, "the music runs silently"}},
                  1,
                  {}},
      ChoiceField{"slow-palette",
                  &SettingsRecord::SlowPaletteWrite,
                  {{"off", 0, "the palette goes to the card in one block"},
                   {"on", 1, "the palette goes to the card one byte at a time"}},
                  1,
                  {}},
  };
  return fields;
}

const ChoiceField* choice_field(std::string_view name) {
  for (const ChoiceField& field : choice_fields()) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

std::string allowed_words(const ChoiceField& field) {
  std::string words;
  for (const Choice& choice : field.choices) {
    if (!words.empty()) words += '|';
    words += choice.word;
  }
  return words;
}

// Looks for an exact code first, then the fallback, then gives the number itself: a SoundDevice of
// 1 has no word and no fallback, and reads as "unknown (1)".
Field describe_choice(const ChoiceField& field, const SettingsRecord& record) {
  const std::uint8_t code = record.*field.member;
  for (const Choice& choice : field.choices) {
    if (choice.code == code) return {std::string(field.name), std::string(choice.word), std::string(choice.meaning)};
  }
  if (field.fallback) {
    const Choice& choice = field.choices[*field.fallback];
    return {std::string(field.name), std::string(choice.word), std::string(choice.meaning)};
  }
  return {std::string(field.name), "unknown (" + std::to_string(code) + ")", std::string(field.unknown_meaning)};
}

std::optional<int> number(std::string_view text, int base) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end is compared too: "22x" in
  // base 16 reads 22h, stops at the x and is refused. A minus sign is accepted, so the range is
  // left to the caller.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> apply_sound_card(SettingsRecord& record, std::string_view value) {
  const std::string allowed =
      "sb takes PORT,IRQ: a hex port 200 to 2F0 in steps of 10 and an IRQ 2 to 7, as in sb=220,7";
  const auto comma = value.find(',');
  if (comma == std::string_view::npos) return allowed;
  std::string_view port_text = value.substr(0, comma);
  // The prefix and the suffix are both optional: 220, 0x220 and 220h all give port 220h.
  if (port_text.starts_with("0x") || port_text.starts_with("0X")) port_text.remove_prefix(2);
  if (port_text.ends_with('h') || port_text.ends_with('H')) port_text.remove_suffix(1);
  const auto port = number(port_text, 16);
  // The value was split at its first comma, so a second one stays in this text and makes number
  // refuse it.
  const auto irq = number(value.substr(comma + 1), 10);
  // Both are checked as int, before the casts below narrow them. In 16 bits 10220h would turn into
  // 220h and pass for an allowed port.
  if (!port || !irq || !card_port_allowed(*port) || !card_irq_allowed(*irq)) {
    return allowed;
  }
  record.SbPort = static_cast<std::uint16_t>(*port);
  record.SbIrq = static_cast<std::uint8_t>(*irq);
  return std::nullopt;
}

constexpr std::uint8_t kNoKey = 0xFF;  // 80h and above never read as pressed

std::optional<std::string> apply_keys(SettingsRecord& record, std::string_view value) {
  const std::string allowed =
      "keys takes six key names for left, right, up, down, fire 1 and fire 2, as in "
      "keys=Left,Right,Up,Down,LeftCtrl,LeftAlt: a letter, a digit, Esc, Enter, Space, Tab, LeftCtrl, LeftAlt, "
      "LeftShift, Up, Down, Left, Right, F1-F12 or another key name of the key scripts, or none";
  std::array<std::uint8_t, 6> scans{};
  std::size_t count = 0;
  while (true) {
    const auto comma = value.find(',');
    // With no comma left, substr takes all the rest, so the last name goes through the same steps
    // as the others.
    const std::string_view name = value.substr(0, comma);
    // Tested before the store, so a seventh name ends here and does not run past the array. Fewer
    // than six are caught after the loop.
    if (count == scans.size()) return allowed;
    const auto scan = control_key_scan(name);
    if (!scan) return "keys: \"" + std::string(name) + "\" is not a key the game can read. " + allowed;
    scans[count++] = *scan;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  if (count != scans.size()) return allowed;
  record.ControlKeys = scans;
  return std::nullopt;
}

std::string unknown_name(std::string_view name) {
  std::string names;
  for (const std::string_view known : kSettingNames) names += (names.empty() ? "" : ", ") + std::string(known);
  return "unknown setting \"" + std::string(name) + "\"; the settings are " + names;
}

// Every key name of the key scripts, letters and digits first, then the
// others in the order the key scripts list them.
std::vector<std::string> key_names() {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
  const std::string text = key_names_text();
  for (std::size_t at = 0; at < text.size();) {
    // After the last name find gives npos, which min turns into the end of the text. The step of
    // two then passes the ", " or, at the end, goes beyond the text and stops the loop.
    const std::size_t end = std::min(text.find(", ", at), text.size());
    const std::string name = text.substr(at, end - at);
    // The list begins with the ranges "A-Z" and "0-9", which name no one key.
    if (key_from_name(name)) names.push_back(name);
    at = end + 2;
  }
  return names;
}

}  // namespace

std::optional<std::string> apply_setting(SettingsRecord& record, std::string_view assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos) return std::string("\"").append(assignment).append("\" is not NAME=VALUE");
  // Nothing is trimmed: "sound = none" has the name "sound " with its space, and is refused as
  // unknown.
  const std::string_view name = assignment.substr(0, eq);
  const std::string_view value = assignment.substr(eq + 1);
  if (name == "sb") return apply_sound_card(record, value);
  if (name == "keys") return apply_keys(record, value);
  const ChoiceField* field = choice_field(name);
  if (field == nullptr) return unknown_name(name);
  for (const Choice& choice : field->choices) {
    if (choice.word == value) {
      record.*field->member = choice.code;
      return std::nullopt;
    }
  }
  return std::string(name).append(" takes ").append(allowed_words(*field));
}

// Empty for a name without a list of words, which covers sb and keys as well as unknown names.
std::vector<std::string_view> choices_of(std::string_view name) {
  std::vector<std::string_view> words;
  if (const ChoiceField* field = choice_field(name)) {
    for (const Choice& choice : field->choices) words.push_back(choice.word);
  }
  return words;
}

std::optional<std::uint8_t> control_key_scan(std::string_view name) {
  if (name == "none") return kNoKey;
  // Pause sends a sequence of its own that leaves no key down.
  const std::optional<Key> key = key_from_name(name);
  if (!key || key->pause) return std::nullopt;
  return key->scan;
}

std::string control_key_name(std::uint8_t scan) {
  // Every code from 80h up reads as "none", not only the FFh that control_key_scan gives for that
  // word.
  if (scan >= 0x80) return "none";
  // The game's key table sees a key without its E0h prefix: either Ctrl is LeftCtrl.
  for (const std::string& name : key_names()) {
    // The dereference relies on key_names listing only names that key_from_name knows. It tests
    // the longer names for that, but adds letters and digits without a test.
    const std::optional<Key> key = key_from_name(name);
    // The first match wins, so the order of key_names decides which name a shared code is shown
    // by.
    if (!key->pause && key->scan == scan) return name;
  }
  return std::string("?").append(hex_digits(scan)).append("h");
}

// Gives the codes in the order of key_names, with kNoKey last. A code that no key name has is not
// in it, so a caller that looks up a stored key must expect not to find it.
std::vector<std::uint8_t> control_key_round() {
  std::vector<std::uint8_t> round;
  for (const std::string& name : key_names()) {
    // Two names of one code (LeftCtrl and RightCtrl): the one the code is shown by.
    const std::optional<std::uint8_t> scan = control_key_scan(name);
    if (scan && control_key_name(*scan) == name) round.push_back(*scan);
  }
  round.push_back(kNoKey);
  return round;
}

std::string hex_digits(unsigned value) {
  // Eight hex digits and the ending zero fit in the twelve bytes. There is no padding and no
  // prefix: 544 gives "220" and zero gives "0".
  std::array<char, 12> text{};
  std::snprintf(text.data(), text.size(), "%X", value);
  return text.data();
}

std::vector<Field> describe(const SettingsRecord& record) {
  std::vector<Field> fields;
  const auto& choices = choice_fields();
  fields.push_back(describe_choice(choices[0], record));
  fields.push_back(
      {"sb", hex_digits(record.SbPort) + "," + std::to_string(record.SbIrq), "the Sound Blaster's port (hex) and IRQ"});
  // Starts at 1 because entry 0, sound, is already in the list, ahead of sb.
  for (std::size_t i = 1; i < choices.size(); ++i) fields.push_back(describe_choice(choices[i], record));
  std::string keys;
  for (const std::uint8_t scan : record.ControlKeys) {
    // An empty string marks the first key, which works because control_key_name gives some text
    // for every code.
    if (!keys.empty()) keys += ',';
    keys += control_key_name(scan);
  }
  fields.push_back({"keys", keys, "left, right, up, down, fire 1, fire 2"});
  // This field and the two after it are only shown: apply_setting has no such names and refuses
  // them as unknown.
  const std::string control = record.ControlDevice == 0   ? "keyboard"
                              : record.ControlDevice == 1 ? "joystick"
                                                          : "unknown (" + std::to_string(record.ControlDevice) + ")";
  fields.push_back({"control", control, "found by the program at each start: a joystick when one answers"});
  fields.push_back({"score", std::to_string(record.Score), "the score of the last game"});
  fields.push_back({"level", std::to_string(record.LevelMajor) + "." + std::to_string(record.LevelMinor),
                    "the level the last game reached"});
  return fields;
}

// The codes are those of choice_fields, so describe shows this record as sound "blaster", sb
// "220,7" and paging "tseng", with grey and slow-palette "off" and music "on". Fields not set here
// keep what a new SettingsRecord holds.
SettingsRecord setup_defaults() {
  SettingsRecord record;
  record.SoundDevice = 2;
  record.SbPort = 0x220;
  record.SbIrq = 7;
  record.PagingHardware = 0;
  record.GreyDisplay = 0;
  record.MusicOff = 0;
  record.SlowPaletteWrite = 0;
  const char* keys[] = {"Left", "Right", "Up", "Down", "LeftCtrl", "LeftAlt"};
  // The names stand in the order of ControlKeys: left, right, up, down, fire 1, fire 2. The loop
  // takes its count from the record and dereferences each lookup untested, so the list needs a
  // name for every key, and each has to be one key_from_name knows.
  for (std::size_t i = 0; i < record.ControlKeys.size(); ++i) record.ControlKeys[i] = key_from_name(keys[i])->scan;
  return record;
}

}  // namespace trelk::setup
