/*
 * Runs a private PulseAudio server as a child process and waits in the constructor until its
 * socket exists, so clients can be started right after. The socket path inside the folder links
 * the server's arguments, the wait and the client's environment.
 */
#include "support/pulse_server.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace trelk::testing {

namespace {
using namespace std::chrono_literals;
}  // namespace

PulseServer::PulseServer() {
  const std::string socket = (dir_ / "native").string();
  // With -n the default start script is skipped, so the server loads just the two modules named
  // here.
  server_.emplace("pulseaudio", dir_.path(),
                  std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                           "--log-target=stderr", "-L", "module-null-sink", "-L",
                                           "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                  std::vector<std::string>{"HOME=" + dir_.path().string(), "XDG_RUNTIME_DIR=" + dir_.path().string(),
                                           "PULSE_RUNTIME_PATH=" + (dir_ / "run").string()},
                  ChildOutput{.standard_error = dir_ / "log"});
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!std::filesystem::exists(socket)) {
    // The wait is also the pause between looks at the socket, and it notices a server that ends
    // early.
    if (server_->wait_for(50ms)) throw std::runtime_error("pulseaudio ended at start");
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("pulseaudio made no socket in 20 s");
  }
}

// A stopped process leaves a plain termination signal pending, so it goes on before `server_` is
// destroyed.
PulseServer::~PulseServer() { resume(); }

std::vector<std::string> PulseServer::environment() const {
  return {"PULSE_SERVER=unix:" + (dir_ / "native").string(), "SDL_AUDIODRIVER=pulseaudio"};
}

void PulseServer::stall() { server_->signal(SIGSTOP); }

void PulseServer::resume() { server_->signal(SIGCONT); }

}  // namespace trelk::testing
