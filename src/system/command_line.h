#pragma once
// How every program of the project speaks on its command line, for the
// parsers made with CLI11: -h and --help print the help on standard output,
// and a usage error is one line on standard error, "NAME: what is wrong",
// naming an unknown command (with the commands there are) or an unknown
// option, followed by a hint at the help.
#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace trelk {

inline constexpr int kUsageExit = 2;

// Call before the options and commands are added, so that each command
// takes the same help flags. `hint` follows the message on its own line.
void SetCommandLineStyle(CLI::App& app, std::string hint);

// What is wrong with the command line that `app` failed to parse, in a line
// without the program's name.
std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error);

// Prints the help or the usage error as the style says; 0 after the help,
// kUsageExit after an error.
int ExitAfter(CLI::App& app, const CLI::ParseError& error);

// A check of an option's value that says what the option takes, so that
// neither a bad value nor the next option taken as one slips through:
// "takes WHAT, not VALUE".
CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good);

}  // namespace trelk
