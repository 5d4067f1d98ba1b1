#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"

namespace trelk::testing {

namespace {

// Each wait looks this many times, a short while apart: enough for a slow
// sanitizer build, and a test that waits in vain still ends.
constexpr int kLooks = 400;
constexpr auto kLookPause = std::chrono::milliseconds(25);

// A server that is told to end goes a moment later: a session that came next
// on its socket would meet it still there, so every session has a socket of
// its own.
std::atomic<int> sessions{0};

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

TmuxSession::TmuxSession(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, int rows)
    : socket_(dir / (".tmux-" + std::to_string(++sessions))), exit_file_(dir / (".exit-" + std::to_string(sessions))) {
  std::string command = quoted(build_binary(binary));
  for (const std::string& arg : args) command += " " + quoted(arg);
  // The pane stays open after the program, so its last screen can be read.
  command += "; echo $? > " + quoted(exit_file_.string()) + "; sleep 60";
  if (tmux({"new-session", "-d", "-x", "80", "-y", std::to_string(rows), "-c", dir.string(), command}) != 0) {
    throw std::runtime_error("tmux did not start");
  }
}

TmuxSession::~TmuxSession() { tmux({"kill-server"}); }

int TmuxSession::tmux(const std::vector<std::string>& args, std::string* output) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The server that new-session starts keeps what it inherits: it must not
    // hold the pipe, or reading it would never end.
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(output != nullptr ? pipe_ends[1] : null_fd, 1);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 2);
    std::vector<std::string> all{"tmux", "-S", socket_.string(), "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp("tmux", argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TmuxSession::send(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) tmux({"send-keys", key});
}

void TmuxSession::type(const std::string& text) { tmux({"send-keys", "-l", text}); }

std::string TmuxSession::screen() {
  std::string text;
  tmux({"capture-pane", "-p"}, &text);
  return text;
}

bool TmuxSession::wait_for(const std::string& text) {
  for (int look = 0; look < kLooks; ++look) {
    if (screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(kLookPause);
  }
  return false;
}

std::optional<int> TmuxSession::wait_for_exit() {
  for (int look = 0; look < kLooks; ++look) {
    std::ifstream in(exit_file_);
    std::string code;
    if (in >> code) return std::stoi(code);
    std::this_thread::sleep_for(kLookPause);
  }
  return std::nullopt;
}

}  // namespace trelk::testing
