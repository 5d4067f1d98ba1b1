#pragma once
// How a run of the program or a tool ends early: one error type, the exit
// code and the message, thrown by the code below a `main` and said once by
// RunMain (system/command_line.h) as "NAME: message" on standard error.
#include <exception>
#include <string>
#include <utility>

namespace trelk {

// The exit codes that every tool shares; gameover adds its program's own.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // bad or damaged input, a file that cannot be read or written
inline constexpr int kExitUsage = 2;   // the command line, or a file it names, is not what the tool takes

class Failure : public std::exception {
 public:
  // `message` without the program's name; it may run over lines, the last without its line end.
  Failure(int exit_code, std::string message) : exit_code_(exit_code), message_(std::move(message)) {}

  int exit_code() const noexcept { return exit_code_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int exit_code_;
  std::string message_;
};

}  // namespace trelk
