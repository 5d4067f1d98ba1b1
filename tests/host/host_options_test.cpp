#include "host/host_options.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

using Args = std::vector<std::string>;

TEST(HostOptions, KeysAndRealtimeAmongProgramArguments) {
  const ParsedOptions parsed = parse_host_options({"--headless", "CHEAT", "--keys", "k.txt", "900", "--realtime", "-RUN"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  EXPECT_EQ(parsed.options.keys_file, "k.txt");
  EXPECT_TRUE(parsed.options.realtime);
  EXPECT_EQ(parsed.options.program_args, (Args{"CHEAT", "900", "-RUN"}));

  EXPECT_EQ(parse_host_options({"--keys=a b.txt"}).options.keys_file, "a b.txt");
  EXPECT_FALSE(parse_host_options({"-RUN"}).options.realtime);
  EXPECT_TRUE(parse_host_options({"--stats", "-RUN"}).options.stats);
  EXPECT_TRUE(parsed.options.headless);
  EXPECT_FALSE(parse_host_options({"-RUN"}).options.headless) << "a window unless asked for none";
}

TEST(HostOptions, KeysWithoutAFileIsAnError) {
  for (const Args& args : {Args{"--keys"}, Args{"--keys="}, Args{"-RUN", "--keys"}}) {
    const ParsedOptions parsed = parse_host_options(args);
    ASSERT_TRUE(parsed.error) << args.back();
    EXPECT_EQ(*parsed.error, "--keys needs a file");
  }
}

}  // namespace
}  // namespace trelk
