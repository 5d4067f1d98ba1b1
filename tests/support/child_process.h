#pragma once
// A program started in a folder with extra environment, running beside the
// test until it is waited for; one still running at destruction is ended.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trelk::testing {

struct ChildOutput {
  std::optional<std::filesystem::path> standard_error = {};   // else /dev/null
  std::optional<std::filesystem::path> standard_output = {};  // else /dev/null
};

class ChildProcess {
 public:
  // `program` is a path, or a name looked up in PATH.
  ChildProcess(const std::string& program, const std::filesystem::path& dir, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}, const ChildOutput& output = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code (-1 for a signal), or nothing when it did not end in time.
  std::optional<int> wait_for(std::chrono::milliseconds limit);
  int wait();
  // Sends `signal` to the program while it runs.
  void signal(int signal);

 private:
  pid_t pid_ = -1;
};

// The path of a binary of this build.
std::string build_binary(const std::string& name);

}  // namespace trelk::testing
