#include "support/run_program.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/child_process.h"

namespace trelk::testing {

namespace {

// A fresh empty file of the host's temporary directory, outside the folder,
// which may be one that takes no file; its name.
std::filesystem::path capture_file(const char* pattern) {
  std::string name = (std::filesystem::temp_directory_path() / pattern).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return name;
}

std::string take_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::filesystem::remove(path);
  return text;
}

}  // namespace

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const Environment& environment) {
  const std::filesystem::path err_file = capture_file("trelk-stderr-XXXXXX");
  const std::filesystem::path out_file = capture_file("trelk-stdout-XXXXXX");
  // The host's settings file of the test's own folder: a file of the person
  // who runs the tests never comes in.
  std::vector<std::string> settings{"XDG_CONFIG_HOME=" + (dir / ".config").string()};
  for (const auto& [name, value] : environment) settings.push_back(name + "=" + value);
  ProcessResult result;
  {
    ChildProcess child(build_binary(binary), dir, args, settings,
                       {.standard_error = err_file, .standard_output = out_file});
    result.exit_code = child.wait();
  }
  result.standard_error = take_file(err_file);
  result.standard_output = take_file(out_file);
  return result;
}

}  // namespace trelk::testing
