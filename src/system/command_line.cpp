/*
 * Turns a failed parse or an escaped exception into one message and an exit code.
 * SetCommandLineStyle installs a message builder that calls UsageProblem, and CLI11 runs it when
 * ExitAfter hands the error to app.exit. The RunMain that takes argc and argv parses first, then
 * gives the app's name and the work to the other RunMain, which does the catching.
 */
#include "system/command_line.h"

#include <iostream>
#include <new>
#include <vector>

namespace trelk {

namespace {

// The command given last on the line: the one whose arguments were being read.
const CLI::App& LastCommand(const CLI::App& app) {
  // Without an argument this lists the commands that were parsed, in order, so the recursion goes
  // down the last one at each level.
  const auto parsed = app.get_subcommands();
  return parsed.empty() ? app : LastCommand(*parsed.back());
}

std::string CommandNames(const CLI::App& command) {
  std::string names;
  // The empty filter asks for the commands declared, given on the line or not.
  for (const CLI::App* sub : command.get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// A lone "-" is one character long and so counts as an ordinary argument.
bool LooksLikeAnOption(const std::string& arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error) {
  // A program that passes on what it does not know (gameover) says itself which of that is wrong.
  if (!app.get_allow_extras()) {
    // With true the leftovers of the subcommands are searched too, so an option unknown to a
    // nested command is found here.
    for (const std::string& arg : app.remaining(true)) {
      if (LooksLikeAnOption(arg)) return "unknown option " + arg;
    }
  }
  const CLI::App& command = LastCommand(app);
  const std::string names = CommandNames(command);
  if (!names.empty() && command.get_subcommands().empty()) {
    const std::vector<std::string> rest = command.remaining();
    // The top level gets no prefix, since the failure message already starts with its name.
    const std::string where = &command == &app ? "" : command.get_name() + ": ";
    if (!rest.empty()) return where + "unknown command " + rest.front() + " (the commands: " + names + ")";
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
      return where + "a command is needed (the commands: " + names + ")";
    }
  }
  return error.what();
}

void SetCommandLineStyle(CLI::App& app, std::string hint) {
  app.set_help_flag("-h,--help", "prints this help and ends");
  app.failure_message([hint = std::move(hint)](const CLI::App* top, const CLI::Error& error) {
    const auto* parse = dynamic_cast<const CLI::ParseError*>(&error);
    const std::string problem = parse != nullptr ? UsageProblem(*top, *parse) : std::string(error.what());
    return top->get_name() + ": " + problem + "\n" + hint + "\n";
  });
}

int ExitAfter(CLI::App& app, const CLI::ParseError& error) {
  // Help counts as success in CLI11 and gives 0; its various error codes all become kExitUsage.
  return app.exit(error, std::cout, std::cerr) == 0 ? kExitDone : kExitUsage;
}

CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good) {
  // CLI11 takes an empty string as a pass and other text as the reason for refusal.
  return CLI::Validator(
      [what, good](std::string& value) { return good(value) ? std::string{} : "takes " + what + ", not " + value; },
      what);
}

int RunMain(std::string_view name, const std::function<int()>& run, const Unexpected& unexpected, std::ostream& err) {
  const auto end = [&](int exit_code, std::string_view words, std::string_view message) {
    err << name << ": " << words << message << '\n';
    return exit_code;
  };
  // Failure and bad_alloc both derive from std::exception, so their handlers must stand before the
  // general one.
  try {
    return run();
  } catch (const Failure& failure) {
    return end(failure.exit_code(), "", failure.message());
  } catch (const std::bad_alloc&) {
    return end(unexpected.exit_code, unexpected.words, "out of memory");
  } catch (const std::exception& error) {
    return end(unexpected.exit_code, unexpected.words, error.what());
  }
}

int RunMain(CLI::App& app, int argc, const char* const* argv, const std::function<int()>& run) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return ExitAfter(app, error);
  }
  return RunMain(app.get_name(), run);
}

}  // namespace trelk
