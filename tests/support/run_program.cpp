#include "support/run_program.h"

#include <fstream>
#include <iterator>

#include "support/child_process.h"

namespace trelk::testing {

namespace {

std::string take_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::filesystem::remove(path);
  return text;
}

}  // namespace

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args) {
  const std::filesystem::path err_file = dir / ".stderr";
  const std::filesystem::path out_file = dir / ".stdout";
  ProcessResult result;
  {
    ChildProcess child(build_binary(binary), dir, args, {}, {.standard_error = err_file, .standard_output = out_file});
    result.exit_code = child.wait();
  }
  result.standard_error = take_file(err_file);
  result.standard_output = take_file(out_file);
  return result;
}

}  // namespace trelk::testing
