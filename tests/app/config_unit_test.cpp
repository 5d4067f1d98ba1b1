/*
 * Runs LoadSettings and SaveSettings of ConfigUnit on real files in a temporary folder, with a Dos
 * object in between. A typical test writes TRELK.CFG and TRELK.TOP, loads them, changes a score,
 * saves, and then compares the bytes on disk with the expected image and checks the text collected
 * in errors. A save goes through scratch files that are moved onto the targets, so links, file
 * modes, leftover files and the folder lock are tested too. Where a fault or an order of calls has
 * to be seen, a subclass of Dos overrides the service concerned and otherwise passes the call on
 * to the base.
 */
#include "app/config_unit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/machine.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The machine and the unit are built on first use, so a test can prepare its files beforehand.
// Destruction runs against the order of declaration: the unit goes first, then the machine, and
// only then the error text its callback appends to and the folder it works in.
class ConfigUnitTest : public ::testing::Test {
 protected:
  Machine& machine() {
    if (!machine_) {
      MachineConfig config;
      config.directory = dir.path();
      // The text adds up over the whole test, so a test that loops over cases has to clear it
      // before each one.
      config.standard_error = [this](std::string_view t) { errors += t; };
      machine_ = std::make_unique<Machine>(std::move(config));
    }
    return *machine_;
  }
  // Load and save share this one object, so what the load found out, such as a table that was not
  // read, still holds when the save runs.
  ConfigUnit& unit() {
    if (!unit_) unit_ = std::make_unique<ConfigUnit>(machine().dos());
    return *unit_;
  }
  void make_read_only(const std::string& name) {
    // Without further options fs::permissions replaces the whole mode, which leaves 0444.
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

// One pass has no TRELK.CFG, the other a read-only one. A valid table lies in the folder both
// times; its first row scores 900, so a zero in row 0 shows that the load stopped before the
// table.
TEST_F(ConfigUnitTest, MissingOrReadOnlySettingsLeaveEverythingZero) {
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  for (const bool present : {false, true}) {
    if (present) {
      dir.write("TRELK.CFG", testing::settings_bytes(750));
      make_read_only("TRELK.CFG");
    }
    errors.clear();
    // A new unit for each pass, so that nothing loaded in the first can show up in the second.
    ConfigUnit config(machine().dos());
    config.LoadSettings();
    EXPECT_EQ(config.SettingsReadFailed, 1) << "present=" << present;
    EXPECT_EQ(config.settings.Score, 0);
    EXPECT_EQ(config.table.rows[0].Score, 0) << "TRELK.TOP is not read";
    if (present) {
      EXPECT_NE(errors.find("TRELK.CFG cannot be opened for writing"), std::string::npos) << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line";
    } else {
      EXPECT_EQ(errors, "") << "a missing file is a first run";
    }
  }
}

TEST_F(ConfigUnitTest, EveryByteOfTheRecordGoesBackWhereItCameFrom) {
  std::vector<std::uint8_t> cfg(SettingsRecord::kSize);
  // Each byte's value is 0x80 plus its offset, so a field read from or written to the wrong place
  // changes the comparison. SlowPaletteWrite is byte 49 and must read 0x80 + 49 = 177.
  for (std::size_t i = 0; i < cfg.size(); ++i) cfg[i] = static_cast<std::uint8_t>(0x80 + i);
  dir.write("TRELK.CFG", cfg);
  unit().LoadSettings();
  EXPECT_EQ(unit().settings.SlowPaletteWrite, 0x80 + 49);
  ASSERT_TRUE(unit().SaveSettings());
  EXPECT_EQ(dir.read("TRELK.CFG"), cfg);
}

// Moving a new file onto the link's own name would replace the link and leave the shared file old.
// The save therefore has to work on the file the link names, and its scratch file must be gone
// from that folder too.
TEST_F(ConfigUnitTest, SettingsAreReadAndSavedThroughALink) {
  fs::create_directory(dir / "shared");
  dir.write("shared/TRELK.CFG", testing::settings_bytes(750));
  fs::create_symlink(dir / "shared/TRELK.CFG", dir / "TRELK.CFG");
  unit().LoadSettings();
  EXPECT_EQ(unit().SettingsReadFailed, 0);
  EXPECT_EQ(unit().settings.Score, 750);
  unit().settings.Score = 9;
  ASSERT_TRUE(unit().SaveSettings());
  EXPECT_TRUE(fs::is_symlink(dir / "TRELK.CFG")) << "the link stays";
  EXPECT_EQ(dir.read("shared/TRELK.CFG"), testing::settings_bytes(9)) << "and names the new file";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 1)
      << "no scratch file is left beside it";
}

TEST_F(ConfigUnitTest, ShortFilesGiveWhatTheyHave) {
  auto cfg = testing::settings_bytes(0x12345678);
  cfg.resize(27);  // cuts the score after its second byte
  dir.write("TRELK.CFG", cfg);
  auto top = testing::table_bytes(testing::sample_rows());
  // A row takes 20 bytes, so 60 bytes hold rows 0 to 2 whole and nothing of rows 3 and 4.
  top.resize(60);
  dir.write("TRELK.TOP", top);
  // Unlike a settings file that cannot be opened, a short one sets SettingsReadFailed and the
  // table is still read.
  unit().LoadSettings();
  EXPECT_EQ(unit().SettingsReadFailed, 1);
  // The score is stored low byte first as 78 56 34 12. Only 78 56 is in the file and the missing
  // upper bytes stay zero, which gives 0x5678.
  EXPECT_EQ(unit().settings.Score, 0x5678);
  EXPECT_EQ(unit().settings.ControlKeys[0], 0);
  EXPECT_EQ(unit().table.rows[2].Score, 700);
  EXPECT_EQ(unit().table.rows[3].Score, 0);
  // A row of zeros counts as valid, so the rows missing from a short table pass their check.
  EXPECT_TRUE(RowPasses(unit().table.rows[4]));
}

TEST_F(ConfigUnitTest, OneByteShortIsAFailedRead) {
  // Both sides of the limit: one byte too few fails, the exact size does not. reserved_50[2] is
  // the record's last byte, so it alone stays zero in the short case.
  for (const std::size_t size : {SettingsRecord::kSize - 1, SettingsRecord::kSize}) {
    dir.write("TRELK.CFG", std::vector<std::uint8_t>(size, 0x11));
    ConfigUnit config(machine().dos());
    config.LoadSettings();
    EXPECT_EQ(config.SettingsReadFailed, size < SettingsRecord::kSize ? 1 : 0) << size << " bytes";
    EXPECT_EQ(config.settings.reserved_50[1], 0x11) << size << " bytes";
    EXPECT_EQ(config.settings.reserved_50[2], size < SettingsRecord::kSize ? 0 : 0x11) << size << " bytes";
  }
}

TEST_F(ConfigUnitTest, SaveWritesTheImagesAndNothingElse) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  unit().LoadSettings();
  unit().settings.Score = 1;
  unit().table.rows[1].Score = 2;
  ASSERT_TRUE(unit().SaveSettings());
  // The expected images differ from the files first written in one score each, so a change to any
  // other byte fails the comparison.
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

// The saved file is a new one moved into place, so it has the old file's mode and owner only if
// the save gives them to it.
TEST_F(ConfigUnitTest, SavedFilesKeepTheirModeAndOwner) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  // Mode 0666 is one that a usual umask would cut down on a new file, for example to 0644 with
  // umask 022, so finding it again shows that it was set on purpose.
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                      fs::perms::others_read | fs::perms::others_write;
  fs::permissions(dir / "TRELK.TOP", shared);
  fs::permissions(dir / "TRELK.CFG", shared);
  // Only root may hand a file to another owner; for other users the owner part is left out.
  const bool may_give_away = ::geteuid() == 0;
  if (may_give_away) {
    ASSERT_EQ(::chown((dir / "TRELK.TOP").c_str(), 4321, 4322), 0);
  }
  unit().LoadSettings();
  ASSERT_TRUE(unit().SaveSettings());
  for (const char* name : {"TRELK.CFG", "TRELK.TOP"}) EXPECT_EQ(fs::status(dir / name).permissions(), shared) << name;
  struct stat info {};
  ASSERT_EQ(::stat((dir / "TRELK.TOP").c_str(), &info), 0);
  if (may_give_away) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
}

TEST_F(ConfigUnitTest, SaveCreatesMissingTable) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  unit().LoadSettings();
  ASSERT_TRUE(unit().SaveSettings());
  // Without a table file the rows in memory are zero, and they are written as five rows of 20
  // bytes.
  EXPECT_EQ(dir.read("TRELK.TOP"), std::vector<std::uint8_t>(100, 0));
}

// The two files belong together: when the table cannot be replaced, the settings must not be saved
// alone, even though nothing is wrong with TRELK.CFG.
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
  EXPECT_EQ(errors.find('\r'), std::string::npos) << "the host's lines end with LF";
}

TEST_F(ConfigUnitTest, AFolderThatTakesNoNewFileFailsTheSaveAndSaysSo) {
  const auto old_cfg = testing::settings_bytes(750);
  dir.write("TRELK.CFG", old_cfg);
  unit().LoadSettings();
  unit().settings.Score = 1;
  // Without write permission on the folder its files can still be opened, but no name can be
  // added, so the save stops at making its scratch file.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(unit().SaveSettings());
  // The permission comes back before the checks, since deleting the folder's files at the end
  // needs it as well.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(dir.read("TRELK.CFG"), old_cfg);
  EXPECT_NE(errors.find("not saved: no new file can be made in the game folder (DOS error 5)"), std::string::npos)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line";
}

// A DOS that writes the log of the save's file services and can fail one of them.
class WatchedDos : public Dos {
 public:
  // Shares the machine's processor and text screen but has a folder of its own. The error text is
  // held by reference and must outlive this object.
  WatchedDos(Machine& machine, const fs::path& dir, std::string& errors)
      : Dos(
            machine.cpu(), machine.text_screen(), dir, [] {}, [&errors](std::string_view t) { errors += t; }) {}

  // The base runs first because it is what fills in the name. Keeping the name under the handle
  // lets the later calls, which get only a handle, be logged by file.
  DosResult create_beside(std::string_view target, std::string& name) override {
    const DosResult r = Dos::create_beside(target, name);
    names[static_cast<std::uint16_t>(r.value)] = name;
    return r;
  }
  DosResult write(std::uint16_t handle, std::span<const std::uint8_t> bytes) override {
    note("write", handle);
    return Dos::write(handle, bytes);
  }
  DosResult commit(std::uint16_t handle) override {
    note("commit", handle);
    // The call is logged but never reaches the base, so the scratch file stays open and the save
    // still has to close and remove it.
    if (fail_commit) return {0, dos_error::kWriteFault};
    return Dos::commit(handle);
  }
  DosResult close(std::uint16_t handle) override {
    note("close", handle);
    const DosResult r = Dos::close(handle);
    // A handle number can be given out again after the close; a stale entry would then log some
    // other file as a scratch file.
    names.erase(handle);
    return r;
  }
  // All moves of one call make a single log line, "replace A>B C>D", so two separate calls would
  // show as two lines.
  DosResult replace(std::span<const Move> moves) override {
    std::string line = "replace";
    for (const Move& m : moves) line += " " + std::string(m.source) + ">" + std::string(m.target);
    log.push_back(line);
    if (fail_second_move) {
      // The first move is really carried out and only the second is refused, which leaves the
      // folder with a new table and old settings.
      const DosResult first = Dos::replace(moves.first(1));
      return {first.value, dos_error::kAccessDenied};
    }
    return Dos::replace(moves);
  }

  // Only the scratch files the save makes are logged.
  void note(const char* service, std::uint16_t handle) {
    const auto named = names.find(handle);
    if (named != names.end()) log.push_back(std::string(service) + " " + named->second);
  }

  std::map<std::uint16_t, std::string> names;
  std::vector<std::string> log;
  bool fail_commit = false;
  bool fail_second_move = false;
};

// A DOS whose host cannot read the folder from its n-th look on (an I/O error).
class FailingFolderDos : public Dos {
 public:
  FailingFolderDos(Machine& machine, const fs::path& dir, std::string& errors)
      : Dos(
            machine.cpu(), machine.text_screen(), dir, [] {}, [&errors](std::string_view t) { errors += t; }) {}

  int fail_from = 0;  // 0: never
  mutable int looks = 0;

 protected:
  std::uint16_t list_folder(const fs::path& folder, std::vector<std::string>& names) const override {
    // The count goes up first, so looks are counted even when none is to fail. With fail_from = 3,
    // looks 1 and 2 work and look 3 and all later ones fail.
    if (++looks >= fail_from && fail_from > 0) return dos_error::kReadFault;
    return Dos::list_folder(folder, names);
  }
};

TEST_F(ConfigUnitTest, AFolderThatCannotBeReadFailsTheSaveWithoutLosingAFile) {
  const auto old_cfg = testing::settings_bytes(750);
  const auto old_top = testing::table_bytes(testing::sample_rows());
  int looks_in_a_save = 0;
  // The pass with 0 lets the save succeed and counts its looks at the folder; the following passes
  // fail from look 1, look 2 and so on up to that count, so every look of a save is once the first
  // to fail.
  for (int fail_from = 0; fail_from == 0 || fail_from <= looks_in_a_save; ++fail_from) {
    TempDir folder;
    folder.write("TRELK.CFG", old_cfg);
    folder.write("TRELK.TOP", old_top);
    errors.clear();
    FailingFolderDos dos(machine(), folder.path(), errors);
    ConfigUnit config(dos);
    config.LoadSettings();
    config.settings.Score = 1;
    config.table.rows[0].Score = 1;
    // Set only after the load, so that the looks the load takes are neither counted nor made to
    // fail.
    dos.looks = 0;
    dos.fail_from = fail_from;
    const bool saved = config.SaveSettings();
    if (fail_from == 0) {
      ASSERT_TRUE(saved) << errors;
      looks_in_a_save = dos.looks;
      continue;
    }
    EXPECT_FALSE(saved) << "failing from look " << fail_from;
    EXPECT_NE(errors.find("(DOS error 30)"), std::string::npos) << fail_from << ": " << errors;
    const auto cfg = folder.read("TRELK.CFG");
    const auto top = folder.read("TRELK.TOP");
    // A failure may come before or after the move, so old and new contents are both accepted, but
    // a missing or cut file is not. A changed table is checked by its size only.
    EXPECT_TRUE(cfg == old_cfg || cfg == testing::settings_bytes(1)) << fail_from;
    EXPECT_TRUE(top == old_top || top.size() == old_top.size()) << fail_from;
  }
  // If the count were zero the loop would end after its first pass and no failure would have been
  // tried.
  EXPECT_GT(looks_in_a_save, 3);
}

TEST_F(ConfigUnitTest, ScratchFilesOfAKilledSaveGoAtTheNextStart) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  // Each of these misses the pattern of eight hex digits in capitals followed by .$$$ in one
  // respect: letters that are not hex digits, small letters, or another extension.
  const std::vector<std::string> others{"NOTOURS.$$$", "0123abcd.$$$", "0123ABCD.TMP", "GAMEOVER.$$$"};
  dir.write("0123ABCD.$$$", {1});
  for (const std::string& name : others) dir.write(name, {1});
  unit().LoadSettings();
  EXPECT_FALSE(dir.exists("0123ABCD.$$$")) << "a save's scratch name, held by no save";
  for (const std::string& name : others) EXPECT_TRUE(dir.exists(name)) << name << " is not of our naming";
}

// A DOS that looks, as the save moves its files, whether another could lock the folder.
class LockWatchingDos : public Dos {
 public:
  LockWatchingDos(Machine& machine, const fs::path& dir) : Dos(machine.cpu(), machine.text_screen(), dir, [] {}, {}) {}

  DosResult replace(std::span<const Move> moves) override {
    // Taken before the base moves the files, at the moment when a second save could do harm if the
    // lock were free.
    locked_during_replace = !another_may_lock(directory());
    return Dos::replace(moves);
  }
  static bool another_may_lock(const fs::path& folder) {
    // A flock lock belongs to the open file description, so opening the folder anew competes with
    // the save's lock even within one process. LOCK_NB gives an answer at once, where waiting
    // would hang this thread on a lock it holds itself. Closing the descriptor drops the trial
    // lock again.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool may = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return may;
  }

  // Starts false, so a save that never gets to its moves fails the test as well.
  bool locked_during_replace = false;
};

TEST_F(ConfigUnitTest, TheFolderIsLockedAcrossTheSaveSoThatTwoSavesNeverInterleave) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  LockWatchingDos dos(machine(), dir.path());
  ConfigUnit config(dos);
  config.LoadSettings();
  ASSERT_TRUE(LockWatchingDos::another_may_lock(dir.path())) << "the start gives the lock back";
  ASSERT_TRUE(config.SaveSettings());
  EXPECT_TRUE(dos.locked_during_replace);
  EXPECT_TRUE(LockWatchingDos::another_may_lock(dir.path())) << "and so does the save";
}

TEST_F(ConfigUnitTest, EachFileIsFlushedBeforeTheTableAndThenTheSettingsMoveInOneStep) {
  dir.write("TRELK.CFG", testing::settings_bytes(750));
  WatchedDos dos(machine(), dir.path(), errors);
  ConfigUnit config(dos);
  config.LoadSettings();
  ASSERT_TRUE(config.SaveSettings());
  // Three calls for each of the two files and one for the moves. It has to hold before entries 0
  // and 3 are read below.
  ASSERT_EQ(dos.log.size(), 7u);
  // "write " is six characters long; the scratch name follows it.
  const std::string top = dos.log[0].substr(6);
  const std::string cfg = dos.log[3].substr(6);
  EXPECT_NE(top, cfg) << "each file has a scratch name of its own";
  // Data is flushed before the move because otherwise a crash could leave the final name on a file
  // whose contents never reached the disk.
  const std::vector<std::string> expected{"write " + top,
                                          "commit " + top,
                                          "close " + top,
                                          "write " + cfg,
                                          "commit " + cfg,
                                          "close " + cfg,
                                          "replace " + top + ">TRELK.TOP " + cfg + ">TRELK.CFG"};
  EXPECT_EQ(dos.log, expected);
}

TEST_F(ConfigUnitTest, AFailedFlushOrMoveIsAFailedSaveThatSaysWhichFilesAreNew) {
  // cfg_score and top_score are what the files on disk must hold after the failed save. The old
  // scores are 750 and 900, and both are set to 1 in memory, so a 1 marks a file that was
  // replaced.
  struct Case {
    const char* what;
    bool fail_commit;
    bool fail_second_move;
    std::int32_t cfg_score;
    std::int32_t top_score;
    const char* says;
  };
  const Case cases[] = {
      {"the flush fails", true, false, 750, 900, "TRELK.CFG and TRELK.TOP are the old ones."},
      {"the settings cannot move", false, true, 750, 1, "TRELK.TOP is the new one, TRELK.CFG the old one."},
  };
  for (const Case& c : cases) {
    TempDir folder;
    folder.write("TRELK.CFG", testing::settings_bytes(750));
    folder.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
    errors.clear();
    WatchedDos dos(machine(), folder.path(), errors);
    dos.fail_commit = c.fail_commit;
    dos.fail_second_move = c.fail_second_move;
    ConfigUnit config(dos);
    config.LoadSettings();
    config.settings.Score = 1;
    config.table.rows[0].Score = 1;
    EXPECT_FALSE(config.SaveSettings()) << c.what;
    EXPECT_EQ(folder.read("TRELK.CFG"), testing::settings_bytes(c.cfg_score)) << c.what;
    auto rows = testing::sample_rows();
    rows[0].score = c.top_score;
    EXPECT_EQ(folder.read("TRELK.TOP"), testing::table_bytes(rows)) << c.what;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.what << ": " << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2u) << c.what << ": no scratch file is left behind";
  }
}

// With no TRELK.CFG the load ends before the table, and the rows in memory are zeros. Saving them
// would wipe the good table on disk, so the whole save is refused and TRELK.CFG is not created
// either.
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
  // Known bytes that would change if the save opened the linked name for writing.
  dir.write("victim", {1, 2, 3});
  // A link at every name the scratch files could take next would be needed to
  // catch the save; one at a likely name shows nothing is written through it.
  fs::create_symlink(dir / "victim", dir / "TRELKTOP.$$$");
  unit().LoadSettings();
  EXPECT_TRUE(unit().SaveSettings());
  EXPECT_EQ(dir.read("victim"), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace trelk
