#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace trelk::testing {

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args) {
  const std::string path = std::string(TRELK_BIN_DIR) + "/" + binary;
  const std::filesystem::path err_file = dir / ".stderr";
  const std::filesystem::path out_file = dir / ".stdout";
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
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  result.standard_error.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(err_file);
  std::ifstream out(out_file);
  result.standard_output.assign(std::istreambuf_iterator<char>(out), {});
  std::filesystem::remove(out_file);
  return result;
}

}  // namespace trelk::testing
