/*
 * Checks how a command line is split into options for the host and arguments for the program it
 * runs. parse_host_options starts from a base HostOptions, the defaults or what a settings file
 * gave, and returns the changed options together with an error or the help, version and no-config
 * requests. The options mean something only when there is no error, so tests look at that first
 * where it matters. apply_host_option sets a single option by name, as a line of settings does.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <tuple>

#include "host/machine_options.h"

namespace trelk {
namespace {

using Args = std::vector<std::string>;

TEST(HostOptions, KeysAndRealtimeAmongProgramArguments) {
  const ParsedOptions parsed =
      parse_host_options({"--headless", "CHEAT", "--keys", "k.txt", "900", "--realtime", "-RUN"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  EXPECT_EQ(parsed.options.keys_file, "k.txt");
  EXPECT_TRUE(parsed.options.realtime);
  // The value k.txt goes with --keys, while 900 after it is the program's. What is left keeps its
  // order, and a single dash does not make an option of the host.
  EXPECT_EQ(parsed.options.program_args, (Args{"CHEAT", "900", "-RUN"}));

  EXPECT_EQ(parse_host_options({"--keys=a b.txt"}).options.keys_file, "a b.txt");
  EXPECT_FALSE(parse_host_options({"-RUN"}).options.realtime);
  EXPECT_TRUE(parse_host_options({"--stats", "-RUN"}).options.stats);
  EXPECT_TRUE(parsed.options.headless);
  EXPECT_FALSE(parse_host_options({"-RUN"}).options.headless) << "a window unless asked for none";
}

TEST(HostOptions, ProgramArgumentsThatLookLikeShortOptionsStayInOrder) {
  const ParsedOptions parsed = parse_host_options({"CHEAT", "-5", "-h", "--volume", "50", "-RUN", "-v"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  // Even -h and -v belong to the program, since the host's help and version have only the long
  // form. The pair "--volume 50" is taken out from the middle without disturbing the rest.
  EXPECT_EQ(parsed.options.program_args, (Args{"CHEAT", "-5", "-h", "-RUN", "-v"}));
  EXPECT_EQ(parsed.options.volume_percent, 50);
}

// A value that starts with a dash is refused in both forms, but with different errors. As a
// separate argument, -RUN is not taken at all and the value counts as missing; after "=", it was
// plainly meant as the value, so the message quotes it.
TEST(HostOptions, AValueIsNeverTakenFromAnOptionLikeArgument) {
  struct Case {
    Args args;
    std::string error;
  };
  const Case cases[] = {
      {{"--keys"}, "--keys needs FILE"},
      {{"--keys="}, "--keys needs FILE"},
      {{"-RUN", "--keys"}, "--keys needs FILE"},
      {{"--keys", "-RUN"}, "--keys needs FILE"},
      {{"--record", "-RUN"}, "--record needs DIR"},
      {{"--record=-RUN"}, "--record takes DIR, not the option-like -RUN"},
      {{"--keys", "--headless"}, "--keys needs FILE"},
      {{"--screenshots=-x"}, "--screenshots takes DIR, not the option-like -x"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_host_options(c.args);
    ASSERT_TRUE(parsed.error) << c.args.back();
    EXPECT_EQ(*parsed.error, c.error);
  }
}

TEST(HostOptions, BothFormsOfAValueAndTheLastOneWins) {
  const ParsedOptions parsed =
      parse_host_options({"--record", "a", "--record=b", "--mouse", "--no-mouse", "--joystick", "--no-joystick",
                          "--joystick", "--scaling", "nearest", "--scaling=integer", "--window", "800x600"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  EXPECT_EQ(parsed.options.record_dir, std::filesystem::path("b"));
  // A flag and its twin write the same setting, so the later one decides: --no-mouse here, and the
  // second --joystick on the next line.
  EXPECT_FALSE(parsed.options.machine.mouse);
  EXPECT_TRUE(parsed.options.machine.joystick);
  EXPECT_EQ(parsed.options.scaling, Scaling::kInteger);
  EXPECT_EQ(parsed.options.window, (WindowSize{800, 600}));
}

TEST(HostOptions, WindowOptionsAndTheirDefaults) {
  const HostOptions defaults = parse_host_options({}).options;
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_EQ(defaults.scaling, Scaling::kSharp);
  EXPECT_FALSE(defaults.window);
  // Unset rather than a path.
  EXPECT_FALSE(defaults.screenshots) << "the current folder";
  EXPECT_EQ(defaults.volume_percent, 100);

  const ParsedOptions set = parse_host_options({"--fullscreen", "--screenshots", "shots", "--volume=0"});
  ASSERT_FALSE(set.error) << *set.error;
  EXPECT_TRUE(set.options.fullscreen);
  EXPECT_EQ(set.options.screenshots, std::filesystem::path("shots"));
  EXPECT_EQ(set.options.volume_percent, 0);
}

TEST(HostOptions, BadValuesAndUnknownOptionsAreErrors) {
  // Each line breaks one rule: an unknown word, a missing or zero side of the window, a volume
  // outside 0 to 400, a flag with a value other than on or off, a misspelt name, a bare "--", and
  // a value left out.
  const Args bad[] = {{"--scaling=smooth"}, {"--window=800"}, {"--window=0x600"}, {"--window=800x"},
                      {"--volume=-1"},      {"--volume=401"}, {"--volume=loud"},  {"--headless=yes"},
                      {"--fulscreen"},      {"--"},           {"--volume"}};
  for (const Args& args : bad) {
    EXPECT_TRUE(parse_host_options(args).error) << args[0];
  }
  // The error quotes the argument whole, with its value, and passes over the -RUN before it.
  EXPECT_EQ(*parse_host_options({"-RUN", "--nope=3"}).error, "unknown option --nope=3");
}

// A flag takes on or off as the settings file does: off is its twin, or its default.
TEST(HostOptions, AFlagTakesOnOrOff) {
  // The base differs from the defaults in headless and the sound card, so that "off" has something
  // to undo: had it merely been ignored, headless would stay on and the card would stay away.
  HostOptions from_file;
  from_file.headless = true;
  from_file.machine.sound_card.reset();
  // --stats comes in both forms, and the bare one after "=on" leaves it on.
  const ParsedOptions on = parse_host_options({"--fullscreen=on", "--mouse=off", "--stats=on", "--stats"});
  ASSERT_FALSE(on.error) << *on.error;
  EXPECT_TRUE(on.options.fullscreen);
  EXPECT_FALSE(on.options.machine.mouse);
  EXPECT_TRUE(on.options.stats);
  const ParsedOptions off = parse_host_options({"--headless=off", "--no-sb=off", "--no-mouse=off"}, from_file);
  ASSERT_FALSE(off.error) << *off.error;
  EXPECT_FALSE(off.options.headless);
  EXPECT_TRUE(off.options.machine.sound_card);
  EXPECT_TRUE(off.options.machine.mouse);
  EXPECT_EQ(*parse_host_options({"--headless=yes"}).error,
            "--headless takes on or off (--headless=off), or nothing, not yes");
}

// A command line of bare flags is parsed without building the general parser:
// it must come out as the general parser makes it, which an option with a
// value ("--volume=100", the default) forces.
TEST(HostOptions, BareFlagsParseAsTheGeneralParserDoes) {
  // A base away from the defaults in a switch, the machine and the program arguments, so a parser
  // that started afresh instead of from its base would be caught.
  HostOptions from_file;
  from_file.realtime = true;
  from_file.machine.sound_card.reset();
  from_file.program_args = {"FROM"};
  const Args lines[] = {
      {},
      {"--headless"},
      {"-RUN", "--headless", "CHEAT", "", "-", "-h", "--stats"},
      {"--no-mouse", "--mouse", "--joystick", "--no-joystick", "--no-sb", "--headless", "--headless"},
      {"--no-joystick", "--joystick", "-RUN"},
      {"--", "--headless"},
      {"--headless", "--HEADLESS"},
      {"--headless", "--keys", "k.txt"},
      {"--help", "--headless"},
      {"--version", "--no-config", "--headless"},
  };
  for (const Args& line : lines) {
    for (const HostOptions& base : {HostOptions{}, from_file}) {
      Args general = line;
      // The option with a value goes last, so the arguments before it are the same, in the same
      // order, for both parses.
      general.push_back("--volume=100");
      const ParsedOptions bare = parse_host_options(line, base);
      const ParsedOptions expected = parse_host_options(general, base);
      const std::string said = ::testing::PrintToString(line);
      EXPECT_EQ(bare.error, expected.error) << said;
      EXPECT_EQ(bare.help, expected.help) << said;
      EXPECT_EQ(bare.version, expected.version) << said;
      EXPECT_EQ(bare.no_config, expected.no_config) << said;
      // After an error or a request for help the options are not compared; the error and the three
      // requests have been by now.
      if (bare.error || expected.error || bare.help) continue;
      const HostOptions& a = bare.options;
      const HostOptions& b = expected.options;
      EXPECT_EQ(a.program_args, b.program_args) << said;
      // Tied together so that one check covers these switches; a new flag has to be added to both
      // sides to be compared.
      EXPECT_EQ(std::tie(a.headless, a.realtime, a.stats, a.no_wait, a.sound_card_chosen, a.joystick, a.fullscreen),
                std::tie(b.headless, b.realtime, b.stats, b.no_wait, b.sound_card_chosen, b.joystick, b.fullscreen))
          << said;
      // The machine's settings are compared through their text form.
      EXPECT_EQ(machine_options_text(a.machine), machine_options_text(b.machine)) << said;
      EXPECT_EQ(a.keys_file, b.keys_file) << said;
    }
  }
}

TEST(HostOptions, HelpAndVersion) {
  EXPECT_TRUE(parse_host_options({"-RUN", "--help"}).help);
  EXPECT_TRUE(parse_host_options({"--version"}).version);
  const std::string help = host_help();
  // Goes through the option table itself, so an option added there without a place in the help
  // fails here.
  for (const HostOptionEntry& entry : host_option_table()) {
    EXPECT_NE(help.find("--" + std::string(entry.name)), std::string::npos) << entry.name;
  }
  for (const char* part : {"-RUN", "CHEAT", "203", "255", "--version"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

TEST(HostOptions, ASettingsLineSetsAnOptionByItsName) {
  HostOptions options;
  // The result is the error, so EXPECT_FALSE means that the setting was accepted.
  EXPECT_FALSE(apply_host_option(options, "volume", "30"));
  // An empty value stands for a bare flag. For an option that needs a value, as keys does below,
  // it counts as missing.
  EXPECT_FALSE(apply_host_option(options, "no-sb", ""));
  EXPECT_EQ(options.volume_percent, 30);
  EXPECT_FALSE(options.machine.sound_card);
  // The name is given without dashes, but the error shows it as it would be on the command line.
  EXPECT_EQ(*apply_host_option(options, "bogus", "1"), "unknown option --bogus");
  EXPECT_EQ(*apply_host_option(options, "fullscreen", "1"), "--fullscreen takes no value");
  EXPECT_EQ(*apply_host_option(options, "keys", ""), "--keys needs FILE");
}

}  // namespace
}  // namespace trelk
