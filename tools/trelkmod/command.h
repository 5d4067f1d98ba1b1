#pragma once
// A command of trelkmod and what commands share: a command adds its
// subcommand to the parser and gives back what runs once the arguments are
// parsed, which returns the exit code.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelkmod {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // bad or damaged input, or warnings with --strict
inline constexpr int kUsage = 2;

struct Command {
  CLI::App* subcommand;
  std::function<int()> run;
};

using Bytes = std::vector<std::uint8_t>;

// Says "trelkmod: " and the message on standard error; kFailed.
int Fail(const std::string& message);
// The largest tracker module: its header, 256 patterns (the order table's
// numbers reach 255) and 31 samples of 65,535 words. Anything longer is
// refused, so that a device or a huge file is not read without end.
inline constexpr std::size_t kMostInputBytes = 1084 + 256 * std::size_t{1024} + 31 * 2 * std::size_t{65535};
static_assert(kMostInputBytes == 4'326'398);

// The whole file, or nothing with "PATH: cannot be read" (or that it is too
// large) in `error`.
std::optional<Bytes> ReadFile(const std::string& path, std::string& error);
// The parts one after the other; why the file could not be written, or
// nothing. Never through a link: a link at the output's own name is refused.
std::optional<std::string> WriteFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts);

}  // namespace trelkmod
