/*
 * Reads the hardware options into HostOptions and writes a MachineConfig back as option text. Each
 * table entry joins a name and its help to a function that stores the value, or returns a message
 * and leaves the setting as it was. The names of the SVGA cards are shared by both directions.
 */
#include "host/machine_options.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "base/text_fields.h"
#include "host/sound_card_place.h"

namespace trelk {

namespace {

// The heap lies between its base and the video window, so this is the most that fits without
// reaching into video memory.
constexpr std::int64_t kMaxHeapKb = (Memory::kVideoWindowBase - Machine::kHeapBase) / 1024;
constexpr std::int64_t kMaxSpeedPercent = 10'000;

// A port in hex, written 220, 220h or 0x220.
std::optional<std::int64_t> hex_port(std::string_view text) {
  // Prefix and suffix are taken off independently. The 'h' cannot be mistaken for part of the
  // number, as it is not a hex digit.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.ends_with('h') || text.ends_with('H')) text.remove_suffix(1);
  return whole_number<std::int64_t>(text, 16);
}

std::optional<std::string> parse_sound_card(std::string_view value, HostOptions& options) {
  const auto comma = value.find(',');
  // Without a comma both values stay empty, so a missing half and an unreadable one get the same
  // message. "220,7" gives port 220 hex, which is 544, and IRQ 7, which is read as decimal.
  const auto port = comma == std::string_view::npos ? std::nullopt : hex_port(value.substr(0, comma));
  const auto irq = comma == std::string_view::npos ? std::nullopt : whole_number<std::int64_t>(value.substr(comma + 1));
  if (!port || !irq) return "--sb needs PORT,IRQ, as in --sb=220,7";
  if (!card_port_allowed(*port)) return "--sb: the port must be 200 to 2F0 (hex) in steps of 10";
  if (!card_irq_allowed(*irq)) return "--sb: the IRQ must be 2 to 7";
  // The checks above must come before these casts, which would otherwise cut a large number down
  // to one that looks valid.
  options.machine.sound_card =
      MachineConfig::SoundCardSetting{static_cast<std::uint16_t>(*port), static_cast<int>(*irq)};
  // Tells a card chosen by option from the default one; run_program lets the settings place the
  // card only when this is false.
  options.sound_card_chosen = true;
  return std::nullopt;
}

// The names of the cards, for reading an option and for writing it.
struct SvgaName {
  std::string_view name;
  SvgaCard card;
};
constexpr SvgaName kSvgaNames[] = {{"tseng", SvgaCard::kTseng},
                                   {"trident", SvgaCard::kTrident},
                                   {"none", SvgaCard::kNone}};

std::optional<std::string> parse_svga(std::string_view value, MachineConfig& config) {
  const auto named = std::ranges::find(kSvgaNames, value, &SvgaName::name);
  // The match is exact, so capitals are refused.
  if (named == std::end(kSvgaNames)) return "--svga must be tseng, trident or none";
  config.svga = named->card;
  return std::nullopt;
}

std::optional<std::string> parse_memory(std::string_view value, MachineConfig& config) {
  const auto kb = whole_number<std::int64_t>(value);
  // The upper limit also keeps the value within 32 bits for the cast below.
  if (!kb || *kb < 1 || *kb > kMaxHeapKb) return "--memory must be 1 to " + std::to_string(kMaxHeapKb) + " (KB)";
  config.heap_kb = static_cast<std::uint32_t>(*kb);
  return std::nullopt;
}

std::optional<std::string> parse_speed(std::string_view value, MachineConfig& config) {
  const auto percent = whole_number<std::int64_t>(value);
  if (!percent || *percent < 1 || *percent > kMaxSpeedPercent) return "--speed must be 1 to 10000 (percent)";
  // Multiplied before dividing, so that percentages below 100 do not become 0. At 50 the bus moves
  // half the default number of bytes.
  config.video_bus_bytes_per_second = Vga::kDefaultBusBytesPerSecond * *percent / 100;
  return std::nullopt;
}

// Returns the empty result that means success, so that a flag fits the table in one expression.
std::optional<std::string> set_flag(bool& field, bool value) {
  field = value;
  return std::nullopt;
}

// The choice is kept twice, in the host's options and in the machine's configuration, and the two
// must agree.
std::optional<std::string> set_joystick(HostOptions& options, bool fitted) {
  options.joystick = fitted;
  options.machine.joystick = fitted;
  return std::nullopt;
}

std::string svga_name(SvgaCard card) {
  // The same table searched by card instead of by name; a card it does not hold is written as
  // "none".
  const auto named = std::ranges::find(kSvgaNames, card, &SvgaName::card);
  return std::string(named == std::end(kSvgaNames) ? "none" : named->name);
}

std::string sound_card_text(const std::optional<MachineConfig::SoundCardSetting>& card) {
  if (!card) return "--no-sb";
  // Room for the four hex digits of a 16-bit port and the closing zero.
  char port[8];
  std::snprintf(port, sizeof port, "%X", static_cast<unsigned>(card->port));
  return std::string("--sb=") + port + ',' + std::to_string(card->irq);
}

}  // namespace

// compare_with_recording compares this text as a whole with the one stored in a recording.
// Changing the order, the spacing or a name here makes older recordings look as if they came from
// another machine.
std::string machine_options_text(const MachineConfig& config) {
  return "--svga=" + svga_name(config.svga) + ' ' + sound_card_text(config.sound_card) +
         " --memory=" + std::to_string(config.heap_kb) +
         " --speed=" + std::to_string(config.video_bus_bytes_per_second * 100 / Vga::kDefaultBusBytesPerSecond) +
         (config.joystick ? " --joystick" : " --no-joystick") + (config.mouse ? " --mouse" : " --no-mouse");
}

std::vector<HostOptionEntry> machine_option_table() {
  using Result = std::optional<std::string>;
  // The functions capture nothing and work only on the options passed in, so the table can be
  // built anew for each use.
  return {
      {"svga", "tseng|trident|none", "the SVGA card whose bank registers work (default tseng)",
       [](HostOptions& o, std::string_view v) { return parse_svga(v, o.machine); }},
      {"sb", "PORT,IRQ",
       "the sound card at PORT (hex, 200 to 2F0 in steps of 10) on IRQ 2 to 7 (default: where TRELK.CFG names it, "
       "else 220,7)",
       [](HostOptions& o, std::string_view v) { return parse_sound_card(v, o); }},
      {"no-sb", "", "no sound card",
       [](HostOptions& o, std::string_view) -> Result {
         // Having no card is a choice too; without the flag below, run_program would still let the
         // settings place one.
         o.machine.sound_card.reset();
         o.sound_card_chosen = true;
         return std::nullopt;
       },
       [](HostOptions& o) {
         // Puts the default card back when there is none, and leaves a card that is already set
         // alone.
         if (!o.machine.sound_card) o.machine.sound_card = MachineConfig{}.sound_card;
       }},
      {"joystick", "",
       "a game port with two centred sticks (default: in a window, when a game controller is connected)",
       [](HostOptions& o, std::string_view) { return set_joystick(o, true); }},
      {"no-joystick", "", "no game port, even with a game controller connected",
       [](HostOptions& o, std::string_view) { return set_joystick(o, false); }},
      {"mouse", "", "a mouse and its driver (the default)",
       [](HostOptions& o, std::string_view) { return set_flag(o.machine.mouse, true); }},
      {"no-mouse", "", "no mouse", [](HostOptions& o, std::string_view) { return set_flag(o.machine.mouse, false); }},
      {"memory", "KB", "the heap, 1 to 512 KB (default 512)",
       [](HostOptions& o, std::string_view v) { return parse_memory(v, o.machine); }},
      {"speed", "PERCENT", "the video memory bus against an ISA card of the time, 1 MB/s, 1 to 10000 (default 100)",
       [](HostOptions& o, std::string_view v) { return parse_speed(v, o.machine); }},
  };
}

}  // namespace trelk
