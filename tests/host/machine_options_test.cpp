/*
 * Checks the step from command line arguments to a machine configuration and back to text.
 * parse_host_options fills a MachineConfig, along with the host's own choices and the arguments
 * left for the program, or sets an error. machine_options_text turns the configuration into a full
 * line of options, which must give the same text again once it is split and parsed. The card names
 * in the option table are run through both directions too.
 */
#include "host/machine_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "host/host_options.h"

namespace trelk {
namespace {

using Args = std::vector<std::string>;

TEST(MachineOptions, DefaultsAreATsengCardASoundCardAtTwoTwentySevenAndAMouse) {
  const ParsedOptions parsed = parse_host_options({"-RUN"});
  ASSERT_FALSE(parsed.error);
  const MachineConfig& m = parsed.options.machine;
  EXPECT_EQ(m.svga, SvgaCard::kTseng);
  ASSERT_TRUE(m.sound_card);
  EXPECT_EQ(m.sound_card->port, 0x220);
  EXPECT_EQ(m.sound_card->irq, 7);
  EXPECT_FALSE(parsed.options.sound_card_chosen) << "TRELK.CFG places it";
  EXPECT_FALSE(m.joystick);
  // This is an empty optional rather than false, which tells a missing choice apart from
  // --no-joystick; the next test expects false for that one.
  EXPECT_FALSE(parsed.options.joystick) << "the host decides";
  EXPECT_TRUE(m.mouse);
  EXPECT_EQ(m.heap_kb, 512u);
  EXPECT_EQ(m.video_bus_bytes_per_second, Vga::kDefaultBusBytesPerSecond);
  EXPECT_FALSE(parsed.options.record_dir);
}

TEST(MachineOptions, EachOptionSetsItsPart) {
  const ParsedOptions parsed = parse_host_options({"--svga=trident", "--sb=240h,5", "--joystick", "--no-mouse", "CHEAT",
                                                   "--memory=300", "--speed=250", "--record", "out", "-RUN"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  const MachineConfig& m = parsed.options.machine;
  EXPECT_EQ(m.svga, SvgaCard::kTrident);
  ASSERT_TRUE(m.sound_card);
  EXPECT_EQ(m.sound_card->port, 0x240);
  EXPECT_EQ(m.sound_card->irq, 5);
  EXPECT_TRUE(parsed.options.sound_card_chosen);
  EXPECT_TRUE(m.joystick);
  EXPECT_FALSE(m.mouse);
  EXPECT_EQ(m.heap_kb, 300u);
  // Each unit of --speed stands for 10,000 bytes per second, so 250 gives 2,500,000.
  EXPECT_EQ(m.video_bus_bytes_per_second, 2'500'000);
  EXPECT_EQ(parsed.options.record_dir, std::filesystem::path("out"));
  // --record takes the argument after it as its value, so "out" is not among these. CHEAT and the
  // single-dash -RUN go to the program in the order given.
  EXPECT_EQ(parsed.options.program_args, (Args{"CHEAT", "-RUN"}));

  const ParsedOptions no_port = parse_host_options({"--no-joystick"});
  EXPECT_EQ(no_port.options.joystick, false);
  EXPECT_FALSE(no_port.options.machine.joystick);
  EXPECT_FALSE(parse_host_options({"--no-sb"}).options.machine.sound_card);
  // Asking for no card is a choice as much as placing one is, so the flag is set although
  // sound_card is empty.
  EXPECT_TRUE(parse_host_options({"--no-sb"}).options.sound_card_chosen);
  EXPECT_EQ(parse_host_options({"--svga=none"}).options.machine.svga, SvgaCard::kNone);
  EXPECT_EQ(parse_host_options({"--sb=0x260,2"}).options.machine.sound_card->port, 0x260);
  EXPECT_EQ(parse_host_options({"--record=a b"}).options.record_dir, std::filesystem::path("a b"));
}

TEST(MachineOptions, ValuesOutOfRangeAreErrors) {
  // A sound card needs both its port and its IRQ. Memory of 513 and a speed of 10001 lie one past
  // the top of their ranges; 512 and 10000 are accepted in the next test.
  const Args bad[] = {{"--svga=vesa"},  {"--sb=220"},      {"--sb=225,7"}, {"--sb=300,7"},
                      {"--sb=220,1"},   {"--sb=220,8"},    {"--sb=22x,7"}, {"--memory=0"},
                      {"--memory=513"}, {"--memory=lots"}, {"--speed=0"},  {"--speed=10001"},
                      {"--record"},     {"--record="},     {"--sb"},       {"--joysticks"}};
  for (const Args& args : bad) {
    EXPECT_TRUE(parse_host_options(args).error) << args[0];
  }
}

// What a recording's first line says of the machine, and the options it names make that machine again.
TEST(MachineOptions, TheTextOfAMachineNamesTheOptionsThatMakeIt) {
  struct Case {
    Args args;
    const char* text;
  };
  // The text names every part in a fixed order, whatever the order of the arguments, and spells
  // out defaults as well. The port is written in hex without a suffix, so 2A0h comes back as 2A0.
  const Case cases[] = {
      {{}, "--svga=tseng --sb=220,7 --memory=512 --speed=100 --no-joystick --mouse"},
      {{"--svga=trident", "--sb=2A0h,2", "--joystick", "--no-mouse", "--memory=1", "--speed=3"},
       "--svga=trident --sb=2A0,2 --memory=1 --speed=3 --joystick --no-mouse"},
      {{"--svga=none", "--no-sb", "--speed=10000"},
       "--svga=none --no-sb --memory=512 --speed=10000 --no-joystick --mouse"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_host_options(c.args);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const std::string text = machine_options_text(parsed.options.machine);
    EXPECT_EQ(text, c.text);
    Args again;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find(' ', start), text.size());
      again.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    const ParsedOptions reparsed = parse_host_options(again);
    ASSERT_FALSE(reparsed.error) << *reparsed.error;
    // Comparing the texts is enough to cover each part the text names, and needs no comparison of
    // whole configurations.
    EXPECT_EQ(machine_options_text(reparsed.options.machine), text);
  }
}

// The help's names of the cards are the ones read and written.
TEST(MachineOptions, EachCardTheHelpNamesIsReadAndWrittenUnderThatName) {
  const auto table = machine_option_table();
  const auto svga = std::ranges::find(table, std::string_view("svga"), &HostOptionEntry::name);
  ASSERT_NE(svga, table.end());
  const std::string names(svga->value_name);
  // The <= lets an empty name through to the parser: an empty list, or one ending in a bar, is
  // tried as "--svga=" instead of being skipped.
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find('|', start), names.size());
    const std::string option = "--svga=" + names.substr(start, end - start);
    const ParsedOptions parsed = parse_host_options({option});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    // The card comes first in the text, and the space after it keeps a name from matching as the
    // mere beginning of a longer one.
    EXPECT_TRUE(machine_options_text(parsed.options.machine).starts_with(option + ' ')) << option;
    start = end + 1;
  }
}

}  // namespace
}  // namespace trelk
