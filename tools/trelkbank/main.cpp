// trelkbank: builds, lists, unpacks and checks banks, and packs or unpacks single streams.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank_commands.h"

namespace {

using trelk::tools::Console;
using trelk::tools::kExitUsage;

constexpr std::string_view kUsage =
    "usage: trelkbank create BANK FILE... [--dict 1024|2048|4096] [--ascii|--binary]\n"
    "       trelkbank list BANK\n"
    "       trelkbank extract BANK [NAME...] [-C DIR]\n"
    "       trelkbank check BANK\n"
    "       trelkbank implode IN OUT [--dict 1024|2048|4096] [--ascii|--binary]\n"
    "       trelkbank explode IN OUT\n";

struct Arguments {
  std::vector<std::string> positional;
  trelk::bank::Dictionary dictionary = trelk::bank::Dictionary::k4096;
  std::optional<trelk::bank::LiteralMode> mode;  // --ascii or --binary; create chooses without
  bool packing_options = false;                  // --dict, --ascii or --binary was given
  std::optional<std::string> dir;
};

struct UsageError {
  std::string message;
};

trelk::bank::Dictionary ParseDictionary(std::string_view text) {
  if (text == "1024") return trelk::bank::Dictionary::k1024;
  if (text == "2048") return trelk::bank::Dictionary::k2048;
  if (text == "4096") return trelk::bank::Dictionary::k4096;
  throw UsageError{"--dict takes 1024, 2048 or 4096, not " + std::string{text}};
}

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {  // "-" is standard output
      parsed.positional.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--ascii" || arg == "--binary") {
      const auto mode = arg == "--ascii" ? trelk::bank::LiteralMode::kAscii : trelk::bank::LiteralMode::kBinary;
      if (parsed.mode && *parsed.mode != mode) throw UsageError{"--ascii and --binary exclude each other"};
      parsed.mode = mode;
      parsed.packing_options = true;
    } else if (arg == "--dict" && has_value) {
      parsed.dictionary = ParseDictionary(args[++i]);
      parsed.packing_options = true;
    } else if (arg == "-C" && has_value) {
      parsed.dir = args[++i];
    } else {
      throw UsageError{"unknown option or missing value: " + arg};
    }
  }
  return parsed;
}

void Expect(bool condition, const std::string& message) {
  if (!condition) throw UsageError{message};
}

int Run(const std::string& command, const Arguments& a, const Console& console) {
  const auto& p = a.positional;
  const bool packs = command == "create" || command == "implode";
  Expect(packs || !a.packing_options, "--dict, --ascii and --binary belong to create and implode");
  Expect(command == "extract" || !a.dir, "-C belongs to extract");
  if (command == "create") {
    Expect(p.size() >= 2, "create needs a bank and at least one file");
    return trelk::tools::CreateBank(p[0], {p.begin() + 1, p.end()}, {a.dictionary, a.mode}, console);
  }
  if (command == "list" || command == "check") {
    Expect(p.size() == 1, command + " takes one bank");
    return command == "list" ? trelk::tools::ListBank(p[0], console) : trelk::tools::CheckBank(p[0], console);
  }
  if (command == "extract") {
    Expect(!p.empty(), "extract needs a bank");
    return trelk::tools::ExtractBank(p[0], {p.begin() + 1, p.end()}, a.dir.value_or("."), console);
  }
  if (command == "implode" || command == "explode") {
    Expect(p.size() == 2, command + " takes an input and an output file");
    const trelk::bank::ImplodeOptions options{a.mode.value_or(trelk::bank::LiteralMode::kBinary), a.dictionary};
    return command == "implode" ? trelk::tools::ImplodeFile(p[0], p[1], options, console)
                                : trelk::tools::ExplodeFile(p[0], p[1], console);
  }
  throw UsageError{"unknown command: " + command};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? kExitUsage : 0;
  }
  const Console console{std::cout, std::cerr};
  try {
    return Run(args[0], Parse({args.begin() + 1, args.end()}), console);
  } catch (const UsageError& error) {
    std::cerr << "trelkbank: " << error.message << '\n' << kUsage;
    return kExitUsage;
  }
}
