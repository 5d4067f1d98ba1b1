#include "support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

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

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const Environment& environment) {
  const std::string path = std::string(TRELK_BIN_DIR) + "/" + binary;
  // Outside the folder, which may be one that takes no file.
  std::string err_file = capture_file("trelk-stderr-XXXXXX");
  std::string out_file = capture_file("trelk-stdout-XXXXXX");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_TRUNC);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_TRUNC);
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
