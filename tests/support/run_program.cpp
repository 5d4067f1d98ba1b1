#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace trelk::testing {

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args) {
  const std::string path = std::string(TRELK_BIN_DIR) + "/" + binary;
  const std::filesystem::path err_file = dir / ".stderr";
  const std::filesystem::path out_file = dir / ".stdout";
  // The host's settings file of the test's own folder: a file of the person
  // who runs the tests never comes in.
  const std::string config_home = "XDG_CONFIG_HOME=" + (dir / ".config").string();
  std::vector<char*> env{const_cast<char*>(config_home.c_str())};
  for (char** e = environ; *e != nullptr; ++e) {
    if (!std::string_view(*e).starts_with("XDG_CONFIG_HOME=")) env.push_back(*e);
  }
  env.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    ::dup2(null_in, 0);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(path.c_str(), argv.data(), env.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err_in(err_file);
  result.standard_error.assign(std::istreambuf_iterator<char>(err_in), {});
  std::ifstream out_in(out_file);
  result.standard_output.assign(std::istreambuf_iterator<char>(out_in), {});
  std::filesystem::remove(err_file);
  std::filesystem::remove(out_file);
  return result;
}

}  // namespace trelk::testing
