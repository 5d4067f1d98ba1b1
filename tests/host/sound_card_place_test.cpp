/*
 * Checks how the sound card's port and IRQ follow from the game's settings, with 220h and IRQ 7 as
 * the fallback. The first test hands records straight to card_place. The second goes through a
 * file: read_game_settings loads it, and place_card_by_settings fills in config.sound_card and
 * writes a message when the settings cannot be used.
 */
#include "host/sound_card_place.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

SettingsRecord card_settings(std::uint8_t device, std::uint16_t port, std::uint8_t irq) {
  SettingsRecord record;
  record.SoundDevice = device;
  record.SbPort = port;
  record.SbIrq = irq;
  return record;
}

TEST(SoundCardPlace, SitsWhereTheSettingsNameItWhenACardCanSitThere) {
  struct Case {
    const char* what;
    std::optional<SettingsRecord> settings;
    std::uint16_t port;
    int irq;
    // The reason for falling back, empty when there is nothing to report.
    std::optional<std::string> why;
  };
  const std::string bad_place = ", where none can be fitted (ports 200h to 2F0h, IRQs 2 to 7)";
  // Devices 2 and 3 use the card. With 0 and 4 the default is taken without a reason, even though
  // 240h, IRQ 5 would be a valid place.
  const Case cases[] = {
      {"the high rate", card_settings(2, 0x240, 5), 0x240, 5, std::nullopt},
      {"the low rate, the ends of the range", card_settings(3, 0x2F0, 2), 0x2F0, 2, std::nullopt},
      {"the low end of the ports", card_settings(2, 0x200, 7), 0x200, 7, std::nullopt},
      {"no card selected", card_settings(0, 0x240, 5), 0x220, 7, std::nullopt},
      {"no sound", card_settings(4, 0x240, 5), 0x220, 7, std::nullopt},
      {"a port between steps", card_settings(2, 0x245, 5), 0x220, 7,
       "TRELK.CFG names the sound card at 245h, IRQ 5" + bad_place},
      {"a port above the range", card_settings(2, 0x300, 5), 0x220, 7,
       "TRELK.CFG names the sound card at 300h, IRQ 5" + bad_place},
      {"the keyboard's IRQ", card_settings(3, 0x220, 1), 0x220, 7,
       "TRELK.CFG names the sound card at 220h, IRQ 1" + bad_place},
      {"an IRQ of the second 8259", card_settings(2, 0x220, 9), 0x220, 7,
       "TRELK.CFG names the sound card at 220h, IRQ 9" + bad_place},
      {"no settings", std::nullopt, 0x220, 7, "TRELK.CFG is missing or damaged"},
  };
  for (const Case& c : cases) {
    const CardPlace place = card_place(c.settings);
    EXPECT_EQ(place.at.port, c.port) << c.what;
    EXPECT_EQ(place.at.irq, c.irq) << c.what;
    EXPECT_EQ(place.why_default, c.why) << c.what;
  }
}

TEST(SoundCardPlace, ReadsTheSettingsByTheirDosNameAndOnlyWhole) {
  TempDir dir;
  std::ostringstream said;
  MachineConfig config;
  config.directory = dir.path();
  place_card_by_settings(config, said);
  EXPECT_EQ(said.str(), "gameover: TRELK.CFG is missing or damaged: the sound card sits at 220h, IRQ 7\n");
  ASSERT_TRUE(config.sound_card);
  EXPECT_EQ(config.sound_card->port, 0x220);

  auto cfg = testing::settings_bytes(20);
  // Byte 0 is the device, byte 6 the low byte of the port and byte 8 the IRQ. The port's high byte
  // is already 2, so 0x60 makes 260h.
  cfg[0] = 2;
  cfg[6] = 0x60;
  cfg[8] = 3;
  // The name is in lower case on purpose: the lookup must ignore case even where the host's file
  // system does not.
  dir.write("trelk.cfg", cfg);
  const auto read = read_game_settings(dir.path());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->SbPort, 0x260);
  // Both results of the first call are cleared, so the checks below see only what the second one
  // does.
  said.str("");
  config.sound_card.reset();
  place_card_by_settings(config, said);
  EXPECT_EQ(said.str(), "");
  ASSERT_TRUE(config.sound_card);
  EXPECT_EQ(config.sound_card->port, 0x260);
  EXPECT_EQ(config.sound_card->irq, 3);

  // One byte too few rejects the file as a whole; no partial record is returned.
  cfg.pop_back();
  dir.write("trelk.cfg", cfg);
  EXPECT_FALSE(read_game_settings(dir.path())) << "a short file";
}

}  // namespace
}  // namespace trelk
