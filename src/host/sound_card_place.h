#pragma once
// Where the virtual PC's sound card sits. `--sb PORT,IRQ` places it and
// `--no-sb` leaves it out; when neither says, it sits where the game's
// settings (TRELK.CFG) name it, as a player who set the card up expects.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "base/settings_record.h"
#include "platform/machine.h"

namespace trelk {

// What --sb takes: a port 200h to 2F0h in steps of 10h, an IRQ 2 to 7.
inline constexpr int kLowestCardPort = 0x200;
inline constexpr int kHighestCardPort = 0x2F0;
inline constexpr int kCardPortStep = 0x10;
inline constexpr int kLowestCardIrq = 2;  // 0 and 1 are the timer's and the keyboard's
inline constexpr int kHighestCardIrq = 7;
bool card_port_allowed(std::int64_t port);
bool card_irq_allowed(std::int64_t irq);

struct CardPlace {
  MachineConfig::SoundCardSetting at;
  // Why the card sits at 220h, IRQ 7 although the settings may want it
  // elsewhere ("TRELK.CFG is missing or damaged", ...); nothing when the
  // settings were followed or select no card.
  std::optional<std::string> why_default;
};

// `settings` is TRELK.CFG, or nothing when it is missing or damaged: the card
// sits where the settings name it when they select a card at a place --sb
// takes, and at 220h, IRQ 7 otherwise.
CardPlace card_place(const std::optional<SettingsRecord>& settings);

// TRELK.CFG of the folder, found by its DOS name and only read; nothing when
// it is missing, cannot be read, or is shorter than the record.
std::optional<SettingsRecord> read_game_settings(const std::filesystem::path& dir);

// Fits `config` the card where TRELK.CFG of its folder names it, and says on
// `messages` why when it cannot.
void place_card_by_settings(MachineConfig& config, std::ostream& messages);

// "240h, IRQ 5", or "none".
std::string card_place_text(const std::optional<MachineConfig::SoundCardSetting>& card);

}  // namespace trelk
