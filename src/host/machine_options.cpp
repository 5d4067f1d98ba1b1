#include "host/machine_options.h"

#include <charconv>
#include <string_view>

namespace trelk {

namespace {

constexpr std::int64_t kMaxHeapKb = (Memory::kVideoWindowBase - Machine::kHeapBase) / 1024;
constexpr std::int64_t kMaxSpeedPercent = 10'000;
constexpr std::uint16_t kLowestCardPort = 0x200;
constexpr std::uint16_t kHighestCardPort = 0x2F0;
constexpr int kLowestCardIrq = 2;  // 0 and 1 are the timer's and the keyboard's
constexpr int kHighestCardIrq = 7;

std::optional<std::int64_t> number(std::string_view text, int base) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A port in hex, written 220, 220h or 0x220.
std::optional<std::int64_t> hex_port(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.ends_with('h') || text.ends_with('H')) text.remove_suffix(1);
  return number(text, 16);
}

std::optional<std::string> parse_sound_card(std::string_view value, MachineConfig& config) {
  const auto comma = value.find(',');
  const auto port = comma == std::string_view::npos ? std::nullopt : hex_port(value.substr(0, comma));
  const auto irq = comma == std::string_view::npos ? std::nullopt : number(value.substr(comma + 1), 10);
  if (!port || !irq) return "--sb needs PORT,IRQ, as in --sb=220,7";
  if (*port < kLowestCardPort || *port > kHighestCardPort || *port % 0x10 != 0) {
    return "--sb: the port must be 200 to 2F0 (hex) in steps of 10";
  }
  if (*irq < kLowestCardIrq || *irq > kHighestCardIrq) return "--sb: the IRQ must be 2 to 7";
  config.sound_card = MachineConfig::SoundCardSetting{static_cast<std::uint16_t>(*port), static_cast<int>(*irq)};
  return std::nullopt;
}

std::optional<std::string> parse_svga(std::string_view value, MachineConfig& config) {
  if (value == "tseng") {
    config.svga = SvgaCard::kTseng;
  } else if (value == "trident") {
    config.svga = SvgaCard::kTrident;
  } else if (value == "none") {
    config.svga = SvgaCard::kNone;
  } else {
    return "--svga must be tseng, trident or none";
  }
  return std::nullopt;
}

std::optional<std::string> parse_memory(std::string_view value, MachineConfig& config) {
  const auto kb = number(value, 10);
  if (!kb || *kb < 1 || *kb > kMaxHeapKb) return "--memory must be 1 to " + std::to_string(kMaxHeapKb) + " (KB)";
  config.heap_kb = static_cast<std::uint32_t>(*kb);
  return std::nullopt;
}

std::optional<std::string> parse_speed(std::string_view value, MachineConfig& config) {
  const auto percent = number(value, 10);
  if (!percent || *percent < 1 || *percent > kMaxSpeedPercent) return "--speed must be 1 to 10000 (percent)";
  config.video_bus_bytes_per_second = Vga::kDefaultBusBytesPerSecond * *percent / 100;
  return std::nullopt;
}

// The value of "--name=value" when `arg` is that option.
std::optional<std::string_view> value_of(std::string_view arg, std::string_view name) {
  if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') return std::nullopt;
  return arg.substr(name.size() + 1);
}

}  // namespace

MachineOption take_machine_option(const std::string& arg, MachineConfig& config) {
  MachineOption result{true, std::nullopt};
  if (arg == "--no-sb") {
    config.sound_card.reset();
  } else if (arg == "--joystick" || arg == "--no-joystick") {
    config.joystick = arg == "--joystick";
  } else if (arg == "--mouse" || arg == "--no-mouse") {
    config.mouse = arg == "--mouse";
  } else if (const auto sb = value_of(arg, "--sb")) {
    result.error = parse_sound_card(*sb, config);
  } else if (const auto svga = value_of(arg, "--svga")) {
    result.error = parse_svga(*svga, config);
  } else if (const auto memory = value_of(arg, "--memory")) {
    result.error = parse_memory(*memory, config);
  } else if (const auto speed = value_of(arg, "--speed")) {
    result.error = parse_speed(*speed, config);
  } else {
    result.taken = false;
  }
  return result;
}

}  // namespace trelk
