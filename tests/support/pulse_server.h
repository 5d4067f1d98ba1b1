#pragma once
// A PulseAudio server of the test's own, with a null sink, on a socket in a
// folder of its own; a client reaches it through environment().
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace trelk::testing {

class PulseServer {
 public:
  // Starts the server; throws std::runtime_error, saying why, when it does not come up.
  PulseServer();
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // What a client's environment needs: the server's socket, SDL's driver for it.
  std::vector<std::string> environment() const;
  // Stops the server where it is (SIGSTOP), as a stalled server; and lets it go on.
  void stall();
  void resume();

 private:
  TempDir dir_;
  std::optional<ChildProcess> server_;
};

}  // namespace trelk::testing
