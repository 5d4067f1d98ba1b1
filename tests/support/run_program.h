#pragma once
// Runs build/bin/gameover (or another binary of the build) in a folder, as the
// calling game does, and collects its exit code, standard output and error.
// Its host settings file is DIR/.config/trelk/gameover.conf.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace trelk::testing {

struct ProcessResult {
  int exit_code = -1;
  std::string standard_error;
  std::string standard_output;
};

// `environment`: variables set for the child on top of the test's own.
using Environment = std::vector<std::pair<std::string, std::string>>;

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const Environment& environment = {});

// Always headless, so that no test opens a window, whatever display is there.
inline ProcessResult run_gameover(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                  const Environment& environment = {}) {
  std::vector<std::string> headless{"--headless"};
  headless.insert(headless.end(), args.begin(), args.end());
  return run_binary("gameover", dir, headless, environment);
}

}  // namespace trelk::testing
