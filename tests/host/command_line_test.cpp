// The command-line style every program shares: the line that names what is wrong.
#include "system/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>

namespace trelk {
namespace {

// What one Parse leaves behind: its exit code and the text for each stream, kept apart so a test
// can check that the other stream stayed empty.
struct Said {
  int exit_code;
  std::string out;
  std::string err;
};

// A program with two commands, one of them with a command of its own.
Said Parse(std::vector<std::string> args) {
  CLI::App app{"a program", "prog"};
  SetCommandLineStyle(app, "(prog --help says more)");
  // Makes a bare "prog" an error; table below asks the same of its own commands, which is why
  // {"table"} alone fails too.
  app.require_subcommand(1);
  std::string name;
  app.add_subcommand("make", "makes")->add_option("NAME", name)->required();
  CLI::App* table = app.add_subcommand("table", "tables");
  table->require_subcommand(1);
  table->add_subcommand("clear", "clears");
  // CLI11 takes a vector of arguments from its back, so the first argument has to be last.
  std::reverse(args.begin(), args.end());
  std::ostringstream out, err;
  try {
    app.parse(args);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for a request for help as well as for a mistake. Its exit writes the help to
    // out or the error to err and returns 0 only for the former.
    const int code = app.exit(error, out, err);
    // CLI11 has a different code for each kind of error; all of them become the one usage code
    // here.
    return {code == 0 ? 0 : kExitUsage, out.str(), err.str()};
  }
  return {0, out.str(), err.str()};
}

TEST(CommandLine, AUsageErrorNamesTheUnknownCommandOrOption) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // after "prog: "
  };
  const Case cases[] = {
      {{}, "a command is needed (the commands: make, table)"},
      {{"frob"}, "unknown command frob (the commands: make, table)"},
      {{"make", "-x"}, "unknown option -x"},
      {{"make", "a", "--loud"}, "unknown option --loud"},
      {{"table"}, "table: a command is needed (the commands: clear)"},
      {{"table", "frob"}, "table: unknown command frob (the commands: clear)"},
      {{"make"}, "NAME is required"},
  };
  for (const Case& c : cases) {
    const Said said = Parse(c.args);
    EXPECT_EQ(said.exit_code, kExitUsage) << c.says;
    // The program's name leads and the hint ends the message even when the error arose inside a
    // nested command, whose own name then follows "prog: ".
    EXPECT_EQ(said.err, std::string("prog: ") + c.says + "\n(prog --help says more)\n");
    EXPECT_EQ(said.out, "");
  }
  // The same -x that is refused as an option above is taken as NAME here, so the required argument
  // is met.
  EXPECT_EQ(Parse({"make", "--", "-x"}).err, "") << "after --, a name";
}

TEST(CommandLine, DashHAndDashDashHelpAreHelpForEveryCommand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"make", "-h"}, {"table", "clear", "--help"}}) {
    const Said said = Parse(args);
    EXPECT_EQ(said.exit_code, 0) << args.back();
    // Help for a nested command still starts its usage with the program's name, so one check
    // serves all four lines.
    EXPECT_NE(said.out.find("Usage: prog"), std::string::npos) << said.out;
    EXPECT_EQ(said.err, "");
  }
}

TEST(CommandLine, RunMainSaysHowARunEndedOnceWithItsExitCode) {
  struct Case {
    const char* name;
    std::function<int()> run;
    // The exit code and the prefix for exceptions other than Failure. Left as {}, it gives
    // kExitFailed and no prefix.
    Unexpected unexpected;
    int exit_code;
    const char* err;
  };
  const Case cases[] = {
      {"a code of its own, nothing said", [] { return 3; }, {}, 3, ""},
      {"a failure: its code and message, over lines",
       []() -> int { throw Failure(kExitUsage, "prog.conf:4: bad\n(--no-config ignores the file)"); },
       {},
       kExitUsage,
       "prog: prog.conf:4: bad\n(--no-config ignores the file)\n"},
      {"a failure keeps its code whatever the unexpected one",
       []() -> int { throw Failure(kExitFailed, "in.bin: cannot be read"); },
       {255, "internal error: "},
       kExitFailed,
       "prog: in.bin: cannot be read\n"},
      {"any other exception", []() -> int { throw std::runtime_error("boom"); }, {}, kExitFailed, "prog: boom\n"},
      {"any other exception, in the program's words",
       []() -> int { throw std::runtime_error("boom"); },
       {255, "internal error: "},
       255,
       "prog: internal error: boom\n"},
      {"memory running out", []() -> int { throw std::bad_alloc(); }, {}, kExitFailed, "prog: out of memory\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    // RunMain has to catch whatever run throws and turn it into a code and a message; an exception
    // that got out would end this test. A bad_alloc is reported in fixed words, while other
    // exceptions give their own text.
    EXPECT_EQ(RunMain("prog", c.run, c.unexpected, err), c.exit_code) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

}  // namespace
}  // namespace trelk
