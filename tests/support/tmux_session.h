#pragma once
// A program of the build run in a real terminal: a tmux server of the test's
// own (its socket in the test's folder), keys sent as a person types them and
// the screen read back as text.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trelk::testing {

class TmuxSession {
 public:
  // Starts `binary` with `args` in `dir` on a terminal of 80 columns and `rows` rows.
  TmuxSession(const std::string& binary, const std::filesystem::path& dir, const std::vector<std::string>& args,
              int rows = 30);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "Down", "Enter", "Escape", or plain text.
  void send(const std::vector<std::string>& keys);
  // Text typed as it stands, even where it spells a key name.
  void type(const std::string& text);
  std::string screen();
  // Waits until the screen shows `text`; false if it never does.
  bool wait_for(const std::string& text);
  // The program's exit code once it has ended; nothing if it does not end.
  std::optional<int> wait_for_exit();

 private:
  int tmux(const std::vector<std::string>& args, std::string* output = nullptr);

  std::filesystem::path socket_;
  std::filesystem::path exit_file_;
};

}  // namespace trelk::testing
