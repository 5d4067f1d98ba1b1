#pragma once
// Runs build/bin/gameover (or another binary of the build) in a folder, as the
// calling game does, and collects its exit code and standard error.
#include <filesystem>
#include <string>
#include <vector>

namespace trelk::testing {

struct ProcessResult {
  int exit_code = -1;
  std::string standard_error;
};

ProcessResult run_binary(const std::string& binary, const std::filesystem::path& dir,
                         const std::vector<std::string>& args);

inline ProcessResult run_gameover(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return run_binary("gameover", dir, args);
}

}  // namespace trelk::testing
