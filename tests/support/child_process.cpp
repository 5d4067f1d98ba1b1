/*
 * Forks, prepares the folder, the standard streams and the environment in the child, then replaces
 * it with the program. The parent keeps only the process id, which the waiting methods reset to -1
 * once the child is reaped. That value tells the destructor and signal() that no process is left
 * to act on.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace trelk::testing {

namespace {

int open_output(const std::optional<std::filesystem::path>& path, int quiet) {
  return path ? ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : quiet;
}

// An exit with 3 gives 3; an end by SIGTERM gives -1.
int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::filesystem::path& dir,
                           const std::vector<std::string>& args, const std::vector<std::string>& environment,
                           const ChildOutput& output) {
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The parent is done here; everything below runs in the child, where a failed chdir or exec
  // shows up as exit code 127.
  if (pid_ != 0) return;
  // A test that is killed or crashes leaves no server or window behind.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Done before the output files are opened, so relative output paths, like a relative program
  // path with a slash, resolve inside `dir`.
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  const int quiet = ::open("/dev/null", O_RDWR);
  ::dup2(quiet, 0);
  ::dup2(open_output(output.standard_output, quiet), 1);
  ::dup2(open_output(output.standard_error, quiet), 2);
  // putenv keeps the pointer instead of copying; the strings live until exec replaces the process.
  for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(program.c_str(), argv.data());
  ::_exit(127);
}

// Asked first, so that a server takes its lock and socket files away.
ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (wait_for(std::chrono::seconds(5))) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // Polled before the deadline is checked, so a limit of 0 still looks once.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return exit_code(status);
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int ChildProcess::wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return exit_code(status);
}

void ChildProcess::signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

std::string build_binary(const std::string& name) { return std::string(TRELK_BIN_DIR) + "/" + name; }

}  // namespace trelk::testing
