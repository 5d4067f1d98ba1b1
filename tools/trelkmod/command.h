#pragma once
// A command of trelkmod and what commands share: a command adds its
// subcommand to the parser and gives back what runs once the arguments are
// parsed, which returns the exit code; what ends a command throws Failure.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "system/failure.h"

namespace trelk::mod {

struct Command {
  CLI::App* subcommand;
  std::function<int()> run;
};

using Bytes = std::vector<std::uint8_t>;

// The largest tracker module: its header, 256 patterns (the order table's
// numbers reach 255) and 31 samples of 65,535 words. Anything longer is
// refused, so that a device or a huge file is not read without end.
inline constexpr std::size_t kMostInputBytes = 1084 + 256 * std::size_t{1024} + 31 * 2 * std::size_t{65535};
static_assert(kMostInputBytes == 4'326'398);

// The whole file; Failure (kExitFailed) saying why it cannot be read, or that it is too large.
Bytes read_file(const std::string& path);
// The parts one after the other; Failure (kExitFailed) saying why the file
// could not be written. Never through a link: a link at the output's own
// name is refused.
void write_file(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts);

// What `step` gives; a Failure it throws is said of the file: "PATH: why".
template <typename Step>
auto of_file(const std::string& path, Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const Failure& failure) {
    throw Failure(failure.exit_code(), path + ": " + failure.message());
  }
}

}  // namespace trelk::mod
