#include "support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace trelk::testing {
namespace {

// A fresh empty file of the host's temporary directory; its name.
std::string capture_file(const char* pattern) {
  std::string name = (std::filesystem::temp_directory_path() / pattern).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return name;
}

}  // namespace

StartedProcess start_binary(const std::string& binary, const std::filesystem::path& dir,
                            const std::vector<std::string>& args, const Environment& environment) {
  const std::string path = std::string(TRELK_BIN_DIR) + "/" + binary;
  StartedProcess started;
  // Outside the folder, which may be one that takes no file.
  started.err_file = capture_file("trelk-stderr-XXXXXX");
  started.out_file = capture_file("trelk-stdout-XXXXXX");
  // The host's settings file of the test's own folder: a file of the person
  // who runs the tests never comes in.
  const std::string config_home = (dir / ".config").string();
  started.pid = ::fork();
  if (started.pid < 0) throw std::runtime_error("fork failed");
  if (started.pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int err = ::open(started.err_file.c_str(), O_WRONLY | O_TRUNC);
    const int out = ::open(started.out_file.c_str(), O_WRONLY | O_TRUNC);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    ::dup2(null_in, 0);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  return started;
}

ProcessResult wait_binary(const StartedProcess& started, std::optional<std::chrono::milliseconds> limit) {
  int status = 0;
  if (limit) {
    const auto deadline = std::chrono::steady_clock::now() + *limit;
    while (::waitpid(started.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(started.pid, SIGKILL);
        ::waitpid(started.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } else {
    ::waitpid(started.pid, &status, 0);
  }
  ProcessResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err_in(started.err_file);
  result.standard_error.assign(std::istreambuf_iterator<char>(err_in), {});
  std::ifstream out_in(started.out_file);
  result.standard_output.assign(std::istreambuf_iterator<char>(out_in), {});
  std::filesystem::remove(started.err_file);
  std::filesystem::remove(started.out_file);
  return result;
}

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const Environment& environment) {
  return wait_binary(start_binary(binary, dir, args, environment));
}

}  // namespace trelk::testing
