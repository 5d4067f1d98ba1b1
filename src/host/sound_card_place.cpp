/*
 * Reads the settings file through an emulated DOS made just for that, decodes it and turns it into
 * a place for the sound card. Without a usable record, or with a port or IRQ out of range, the
 * default place comes back together with a reason. The last function stores the place in the
 * configuration and prints the reason if there is one.
 */
#include "host/sound_card_place.h"

#include <array>
#include <cstdio>

#include "app/config_unit.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/text_screen.h"
#include "sound/sound_device.h"

namespace trelk {

bool card_port_allowed(std::int64_t port) {
  // Being in range is not enough: 220h passes, 225h fails because it is no multiple of 10h.
  return port >= kLowestCardPort && port <= kHighestCardPort && port % kCardPortStep == 0;
}

bool card_irq_allowed(std::int64_t irq) { return irq >= kLowestCardIrq && irq <= kHighestCardIrq; }

std::string card_place_text(const std::optional<MachineConfig::SoundCardSetting>& card) {
  if (!card) return "none";
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%Xh, IRQ %d", static_cast<unsigned>(card->port), card->irq);
  return text.data();
}

CardPlace card_place(const std::optional<SettingsRecord>& settings) {
  const MachineConfig::SoundCardSetting fallback;
  const std::string file = ConfigUnit::kSettingsFile;
  if (!settings) return {fallback, file + " is missing or damaged"};
  // Tested before the port and IRQ, so settings without a sound card give no message even when
  // their place is out of range.
  if (!UsesSoundCard(settings->SoundDevice)) return {fallback, std::nullopt};
  if (!card_port_allowed(settings->SbPort) || !card_irq_allowed(settings->SbIrq)) {
    const MachineConfig::SoundCardSetting named{settings->SbPort, settings->SbIrq};
    return {fallback, file + " names the sound card at " + card_place_text(named) +
                          ", where none can be fitted (ports 200h to 2F0h, IRQs 2 to 7)"};
  }
  return {{settings->SbPort, settings->SbIrq}, std::nullopt};
}

std::optional<SettingsRecord> read_game_settings(const std::filesystem::path& dir) {
  Memory memory;
  Cpu cpu(memory);
  TextScreen screen(memory);
  Dos dos(
      cpu, screen, dir, [] {}, [](std::string_view) {});
  const DosResult file = dos.open(ConfigUnit::kSettingsFile, OpenMode::kRead);
  if (!file.ok()) return std::nullopt;
  const auto handle = static_cast<std::uint16_t>(file.value);
  std::array<std::uint8_t, SettingsRecord::kSize> bytes{};
  const DosResult got = dos.read(handle, bytes);
  dos.close(handle);
  // A short read counts as no settings, since decoding needs the whole record; bytes beyond kSize
  // are never read.
  if (!got.ok() || got.value < bytes.size()) return std::nullopt;
  return SettingsRecord::decode(bytes);
}

void place_card_by_settings(MachineConfig& config, std::ostream& messages) {
  const CardPlace place = card_place(read_game_settings(config.directory));
  config.sound_card = place.at;
  if (place.why_default) {
    messages << "gameover: " << *place.why_default << ": the sound card sits at " << card_place_text(place.at) << '\n';
  }
}

}  // namespace trelk
