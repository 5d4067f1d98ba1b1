#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>
#include <vector>

namespace trelk::testing {

namespace {

constexpr int kDisplaysTried = 8;
constexpr int kReadyWaitMs = 30'000;

// Starts Xvfb on `display`; its pid once it says it is ready, else -1.
int start_server(int display) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(ready[1], 3);  // dup2 clears close-on-exec
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string number = ":" + std::to_string(display);
    std::vector<const char*> argv{"Xvfb", number.c_str(), "-displayfd", "3", "-screen", "0", "640x480x24",
                                  "-nolisten", "tcp", nullptr};
    ::execvp("Xvfb", const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(ready[1]);
  // The server writes its display number when it takes connections; a number
  // that is taken, or no Xvfb at all, ends it without a word.
  pollfd wait{ready[0], POLLIN, 0};
  char answer[16] = {};
  const bool up = pid > 0 && ::poll(&wait, 1, kReadyWaitMs) == 1 && ::read(ready[0], answer, sizeof answer - 1) > 0;
  ::close(ready[0]);
  if (up) return pid;
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return -1;
}

}  // namespace

std::optional<VirtualDisplay> VirtualDisplay::start() {
  for (int display = kFirstDisplay; display < kFirstDisplay + kDisplaysTried; ++display) {
    const int pid = start_server(display);
    if (pid > 0) return VirtualDisplay(pid, ":" + std::to_string(display));
  }
  return std::nullopt;
}

VirtualDisplay::VirtualDisplay(VirtualDisplay&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), name_(std::move(other.name_)) {}

VirtualDisplay::~VirtualDisplay() { kill(); }

void VirtualDisplay::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace trelk::testing
