#pragma once
// What each of the program's own exit codes means, in the words that
// gameover's help and the web page both show.
#include <optional>
#include <string_view>

namespace trelk {

struct ProgramExit {
  int code = 0;
  std::string_view meaning;
};

inline constexpr ProgramExit kProgramExits[] = {
    {0, "the table was shown for its full time"},
    {10, "a key or fire button ended the table display early"},
    {203, "the heap ran out"},
    {255, "-RUN missing, a fatal error, the emergency exit (Alt+Q), Ctrl-Break"},
};

inline std::optional<std::string_view> program_exit_meaning(int code) {
  for (const ProgramExit& exit : kProgramExits) {
    if (exit.code == code) return exit.meaning;
  }
  return std::nullopt;
}

}  // namespace trelk
