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
// Above what a module can hold (31 samples of 64 KiB and the patterns), so that
// a device or a huge file is refused instead of read without end.
inline constexpr std::size_t kMostInputBytes = std::size_t{4} << 20;

// The whole file, or nothing with "PATH: cannot be read" (or that it is too
// large) in `error`.
std::optional<Bytes> ReadFile(const std::string& path, std::string& error);
// The parts one after the other; why the file could not be written, or
// nothing. Never through a link: a link at the output's own name is refused.
std::optional<std::string> WriteFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts);
// A check of an option's value that names what the option takes, so that
// neither a bad value nor the next option taken as one slips through:
// "takes WHAT, not VALUE".
CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good);

}  // namespace trelkmod
