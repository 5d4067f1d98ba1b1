/*
 * Checks the settings file from its text to the disk: where it lies, how its lines become
 * HostOptions, how one setting is rewritten among the others, and how the file is read and
 * written. Parsing and applying are separate steps: parse_host_config yields lines or an error
 * with a line number, and apply_host_config then changes a HostOptions. Errors are returned rather
 * than thrown, so EXPECT_FALSE on a returned error means success. Only the last two tests touch
 * the disk, each in a temporary folder.
 */
#include "host/host_config_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;

// Parses and applies a text that is expected to be good, starting from default options, so
// whatever the text does not name keeps its default. The message is read only if the check fails,
// when there is an error to read.
HostOptions applied(const std::string& text) {
  const HostConfig config = parse_host_config(text);
  EXPECT_FALSE(config.error) << text << ": " << config.error->message;
  HostOptions options;
  EXPECT_FALSE(apply_host_config(config, options));
  return options;
}

TEST(HostConfigFile, ItsPlaceFollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(host_config_path("/x/conf", "/home/p"), fs::path("/x/conf/trelk/gameover.conf"));
  // An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of HOME. The cast gives
  // the list one element type, which a bare nullptr beside string literals would not.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/conf"}) {
    EXPECT_EQ(host_config_path(unusable, "/home/p"), fs::path("/home/p/.config/trelk/gameover.conf"));
  }
  EXPECT_EQ(host_config_path(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(host_config_path("", ""), std::nullopt);
}

TEST(HostConfigFile, LinesSetTheOptionsOfTheirNames) {
  const HostOptions options = applied(
      "# the player's own\n"
      "\n"
      "scaling = nearest\n"
      "  volume=80   # a little quieter\r\n"
      "fullscreen = on\n"
      "mouse = off\n"
      "svga = trident\n"
      "sb = 240,5\n"
      "screenshots = /tmp/my shots");
  EXPECT_EQ(options.scaling, Scaling::kNearest);
  // The spaces around the name, the comment and the carriage return are all stripped before the
  // number is read.
  EXPECT_EQ(options.volume_percent, 80);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_FALSE(options.machine.mouse) << "off is the flag's twin, no-mouse";
  EXPECT_EQ(options.machine.svga, SvgaCard::kTrident);
  ASSERT_TRUE(options.machine.sound_card);
  // The port in "240,5" is read as hexadecimal.
  EXPECT_EQ(options.machine.sound_card->port, 0x240);
  // The space inside the value is kept, and the last line needs no line end.
  EXPECT_EQ(options.screenshots, fs::path("/tmp/my shots"));

  EXPECT_FALSE(applied("fullscreen = off\n").fullscreen);
  EXPECT_TRUE(applied("no-mouse = off\n").machine.mouse);
  EXPECT_EQ(parse_host_config("").lines.size(), 0u);
}

// "off" of a flag is its twin, "off" of a negated flag without a twin the default.
TEST(HostConfigFile, EveryNegatedFlagAndItsTwinReadBothWays) {
  struct Case {
    const char* line;
    // Empty means that no line chose, which is different from a choice of false; the mouse and
    // sound card lines must leave it empty.
    std::optional<bool> joystick;
    bool mouse;
    bool sound_card;
  };
  const Case cases[] = {
      {"no-joystick = on", false, true, true}, {"no-joystick = off", true, true, true},
      {"joystick = on", true, true, true},     {"joystick = off", false, true, true},
      {"no-mouse = on", {}, false, true},      {"no-mouse = off", {}, true, true},
      {"mouse = on", {}, true, true},          {"mouse = off", {}, false, true},
      {"no-sb = on", {}, true, false},         {"no-sb = off", {}, true, true},
  };
  for (const Case& c : cases) {
    const HostOptions options = applied(c.line);
    EXPECT_EQ(options.joystick, c.joystick) << c.line;
    // With no choice made, the machine has no game port.
    EXPECT_EQ(options.machine.joystick, c.joystick.value_or(false)) << c.line << ": the machine's game port";
    EXPECT_EQ(options.machine.mouse, c.mouse) << c.line;
    // The card is on by default, so only "no-sb = on" takes it away.
    EXPECT_EQ(options.machine.sound_card.has_value(), c.sound_card) << c.line;
  }
}

TEST(HostConfigFile, TheFirstBadLineIsNamedByItsNumber) {
  struct Case {
    std::string text;
    std::size_t line;
    std::string says;
  };
  const Case cases[] = {
      {"scaling = sharp\nfullscreen\n", 2, "\"NAME = VALUE\" expected"},
      {"= sharp\n", 1, "\"NAME = VALUE\" expected"},
      {"# fine\n\nloud = yes\n", 3, "unknown setting \"loud\""},
      {"volume = 401\n", 1, "--volume must be 0 to 400"},
      {"volume =\n", 1, "--volume needs PERCENT"},
      {"fullscreen = yes\n", 1, "fullscreen takes on or off"},
      {"scaling = sharp\nvolume = 50\nscaling = nearest\n", 3, "scaling is set on line 1 already"},
      {"no-config = on\n", 1, "unknown setting \"no-config\""},
      {"help = on\n", 1, "unknown setting \"help\""},
  };
  for (const Case& c : cases) {
    const HostConfig config = parse_host_config(c.text);
    // An ASSERT, because the lines below read through the error.
    ASSERT_TRUE(config.error) << c.text;
    EXPECT_EQ(config.error->line, c.line) << c.text;
    EXPECT_NE(config.error->message.find(c.says), std::string::npos) << c.text << ": " << config.error->message;
  }
}

TEST(HostConfigFile, ASettingIsChangedInItsLineAndTheRestStays) {
  const std::string text = "# mine\nscaling = sharp  # crisp\n\nvolume = 80\n";
  // Only the value is replaced; the comment behind it and the lines around it stay as they were.
  EXPECT_EQ(with_host_setting(text, "scaling", "nearest"), "# mine\nscaling = nearest  # crisp\n\nvolume = 80\n");
  // A name the text does not have yet is added as a new last line.
  EXPECT_EQ(with_host_setting(text, "fullscreen", "on"), text + "fullscreen = on\n");
  EXPECT_EQ(with_host_setting("volume = 80", "svga", "none"), "volume = 80\nsvga = none\n") << "no line end at the end";
  // An empty value takes the whole line out, while the blank line before it stays.
  EXPECT_EQ(with_host_setting(text, "volume", ""), "# mine\nscaling = sharp  # crisp\n\n");
  EXPECT_EQ(with_host_setting(text, "svga", ""), text) << "taking out what is not there";
  // The parser refuses a name that is set twice, so a rewrite leaves just one line for it.
  EXPECT_EQ(with_host_setting("volume = 1\nvolume = 2\n", "volume", "3"), "volume = 3\n") << "one line for a name";
  EXPECT_EQ(with_host_setting("", "volume", "3"), "volume = 3\n");
}

TEST(HostConfigFile, ASettingIsCheckedAsTheFileWouldReadIt) {
  EXPECT_FALSE(check_host_setting("volume", "80"));
  EXPECT_FALSE(check_host_setting("fullscreen", "off"));
  EXPECT_TRUE(check_host_setting("volume", "eighty"));
  // Refused here, although with_host_setting takes an empty value as a request to remove the line.
  EXPECT_TRUE(check_host_setting("fullscreen", ""));
  EXPECT_TRUE(check_host_setting("screenshots", "/tmp/a#b")) << "the rest would read as a comment";
  EXPECT_TRUE(check_host_setting("bogus", "1"));
}

TEST(HostConfigFile, WritingKeepsTheModeAndALinkedFileStaysLinked) {
  testing::TempDir dir;
  const fs::path fresh = dir / "a" / "trelk" / "gameover.conf";
  // Neither folder "a" nor "trelk" was made here, so writing has to create the folders on the way.
  ASSERT_FALSE(write_host_config(fresh, "volume = 80\n"));
  EXPECT_EQ(read_host_config(fresh).text, "volume = 80\n");
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write) << "private when new";

  // Group read is a bit that a new file does not get, so a rewrite that reset the mode would show
  // in the check below.
  fs::permissions(fresh, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_FALSE(write_host_config(fresh, "volume = 90\n"));
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const fs::path link = dir / "link.conf";
  fs::create_symlink(fresh, link);
  // Writing through the link must change the file it points to; replacing the path itself would
  // leave a plain file and the old text in fresh.
  ASSERT_FALSE(write_host_config(link, "volume = 10\n"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_host_config(fresh).text, "volume = 10\n");
  // Counts the entries of the file's own folder; link.conf lies further up and is not among them.
  EXPECT_EQ(std::distance(fs::directory_iterator(fresh.parent_path()), fs::directory_iterator()), 1)
      << "no scratch file is left";

  // A missing file gives neither text nor error, so a caller can tell it from one that is there
  // but cannot be read.
  EXPECT_EQ(read_host_config(dir / "none.conf").text, std::nullopt);
  EXPECT_FALSE(read_host_config(dir / "none.conf").error);
  EXPECT_TRUE(read_host_config(dir.path()).error) << "a folder is no settings file";
}

TEST(HostConfigFile, AFileThatIsThereButCannotBeReachedIsAnError) {
  testing::TempDir dir;
  // The target is relative to the link's own folder, so the link leads back to itself and
  // following it never reaches a file.
  fs::create_symlink("loop.conf", dir / "loop.conf");
  const HostConfigText loop = read_host_config(dir / "loop.conf");
  EXPECT_TRUE(loop.error) << "a link to itself is not a missing file";
  EXPECT_EQ(loop.text, std::nullopt);

  fs::create_symlink(dir / "nowhere.conf", dir / "dangling.conf");
  EXPECT_FALSE(read_host_config(dir / "dangling.conf").error) << "a link to nothing is no file";
  // A plain file where the path needs a folder: the lookup below fails in another way than for a
  // missing name, yet it counts as no file.
  dir.write("plain", {});
  EXPECT_FALSE(read_host_config(dir / "plain" / "gameover.conf").error) << "no folder, no file";
}

}  // namespace
}  // namespace trelk
