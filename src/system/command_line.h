#pragma once
// How every program of the project speaks on its command line, for the
// parsers made with CLI11: -h and --help print the help on standard output,
// and a usage error is one line on standard error, "NAME: what is wrong",
// naming an unknown command (with the commands there are) or an unknown
// option, followed by a hint at the help. And how every main ends: RunMain
// says a Failure (host/failure.h), or any other exception, once.
#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "system/failure.h"

namespace trelk {

// Call before the options and commands are added, so that each command
// takes the same help flags. `hint` follows the message on its own line.
void SetCommandLineStyle(CLI::App& app, std::string hint);

// What is wrong with the command line that `app` failed to parse, in a line
// without the program's name.
std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error);

// Prints the help or the usage error as the style says; 0 after the help,
// kExitUsage after an error.
int ExitAfter(CLI::App& app, const CLI::ParseError& error);

// A check of an option's value that says what the option takes, so that
// neither a bad value nor the next option taken as one slips through:
// "takes WHAT, not VALUE".
CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good);

// What RunMain makes of an exception that is no Failure, a fault of the
// program rather than of its input: this exit code, and these words before
// the exception's own. Running out of memory is said as "out of memory".
struct Unexpected {
  int exit_code = kExitFailed;
  std::string_view words;
};

// The one place a main ends: `run`'s exit code, or, when it throws, the
// line "NAME: message" on `err` and the Failure's exit code (or
// `unexpected`'s for any other exception).
int RunMain(std::string_view name, const std::function<int()>& run, const Unexpected& unexpected = {},
            std::ostream& err = std::cerr);

// The same after parsing the command line with `app`, which is styled
// already: the help, or a usage error, ends the run as ExitAfter says.
int RunMain(CLI::App& app, int argc, const char* const* argv, const std::function<int()>& run);

}  // namespace trelk
