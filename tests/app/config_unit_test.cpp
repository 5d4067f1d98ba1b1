#include "app/config_unit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/machine.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class ConfigUnitTest : public ::testing::Test {
 protected:
  Machine& machine() {
    if (!machine_) {
      MachineConfig config;
      config.directory = dir.path();
      config.standard_error = [this](std::string_view t) { errors += t; };
      machine_ = std::make_unique<Machine>(std::move(config));
    }
    return *machine_;
  }
  ConfigUnit& unit() {
    if (!unit_) unit_ = std::make_unique<ConfigUnit>(machine().dos());
    return *unit_;
  }
  void make_read_only(const std::string& name) {
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  TempDir dir;
  std::string errors;

 private:
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<ConfigUnit> unit_;
};

TEST_F(ConfigUnitTest, LoadsBothFiles) {
  dir.write("trelk.cfg", testing::settings_bytes(750, 3, 2));  // DOS names match in any case
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  unit().LoadSettings();
  EXPECT_EQ(unit().SettingsReadFailed, 0);
  EXPECT_EQ(unit().settings.Score, 750);
  EXPECT_EQ(unit().settings.SbPort, 0x220);
  EXPECT_EQ(unit().table.rows[0].name(), "ann");
  EXPECT_EQ(unit().table.rows[4].Score, 500);
}

TEST_F(ConfigUnitTest, MissingOrReadOnlySettingsLeaveEverythingZero) {
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  for (const bool present : {false, true}) {
    if (present) {
      dir.write("TRELK.CFG", testing::settings_bytes(750));
      make_read_only("TRELK.CFG");
    }
    ConfigUnit config(machine().dos());
    config.LoadSettings();
    EXPECT_EQ(config.SettingsReadFailed, 1) << "present=" << present;
    EXPECT_EQ(config.settings.Score, 0);
    EXPECT_EQ(config.table.rows[0].Score, 0) << "TRELK.TOP is not read";
  }
}

TEST_F(ConfigUnitTest, ShortFilesGiveWhatTheyHave) {
  auto cfg = testing::settings_bytes(0x12345678);
  cfg.resize(27);  // cuts the score after its second byte
  dir.write("TRELK.CFG", cfg);
  auto top = testing::table_bytes(testing::sample_rows());
  top.resize(60);
  dir.write("TRELK.TOP", top);
  unit().LoadSettings();
  EXPECT_EQ(unit().SettingsReadFailed, 1);
  EXPECT_EQ(unit().settings.Score, 0x5678);
  EXPECT_EQ(unit().settings.ControlKeys[0], 0);
  EXPECT_EQ(unit().table.rows[2].Score, 700);
  EXPECT_EQ(unit().table.rows[3].Score, 0);
  EXPECT_TRUE(RowPasses(unit().table.rows[4]));
}

TEST_F(ConfigUnitTest, SaveWritesTheImagesAndNothingElse) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  unit().LoadSettings();
  unit().settings.Score = 1;
  unit().table.rows[1].Score = 2;
  ASSERT_TRUE(unit().SaveSettings());
  auto cfg = testing::settings_bytes(1);
  EXPECT_EQ(dir.read("TRELK.CFG"), cfg);
  auto rows = testing::sample_rows();
  rows[1].score = 2;
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(rows));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2u) << "no scratch file is left behind";
  EXPECT_EQ(errors, "");
}

TEST_F(ConfigUnitTest, SaveCreatesMissingTable) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  unit().LoadSettings();
  ASSERT_TRUE(unit().SaveSettings());
  EXPECT_EQ(dir.read("TRELK.TOP"), std::vector<std::uint8_t>(100, 0));
}

TEST_F(ConfigUnitTest, FailedSaveKeepsTheOldFilesAndSaysSo) {
  const auto old_cfg = testing::settings_bytes(750);
  const auto old_top = testing::table_bytes(testing::sample_rows());
  dir.write("TRELK.CFG", old_cfg);
  dir.write("TRELK.TOP", old_top);
  make_read_only("TRELK.TOP");
  unit().LoadSettings();
  unit().settings.Score = 1;
  unit().table.rows[0].Score = 1;
  EXPECT_FALSE(unit().SaveSettings());
  EXPECT_EQ(dir.read("TRELK.CFG"), old_cfg);
  EXPECT_EQ(dir.read("TRELK.TOP"), old_top);
  EXPECT_NE(errors.find("TRELK.TOP"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line";
}

TEST_F(ConfigUnitTest, TableThatWasNeverReadIsNotOverwritten) {
  const auto old_top = testing::table_bytes(testing::sample_rows());
  dir.write("TRELK.TOP", old_top);
  unit().LoadSettings();  // no TRELK.CFG
  unit().settings.Score = 5000;
  EXPECT_FALSE(unit().SaveSettings());
  EXPECT_EQ(dir.read("TRELK.TOP"), old_top);
  EXPECT_FALSE(dir.exists("TRELK.CFG"));
  EXPECT_NE(errors.find("not saved"), std::string::npos);
}

TEST_F(ConfigUnitTest, SaveNeverWritesThroughALink) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  dir.write("victim", {1, 2, 3});
  fs::create_symlink(dir / "victim", dir / "TRELKTOP.$$$");
  unit().LoadSettings();
  EXPECT_TRUE(unit().SaveSettings());
  EXPECT_EQ(dir.read("victim"), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace trelk
