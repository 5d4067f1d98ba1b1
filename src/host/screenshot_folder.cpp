/*
 * Gives the first reason a path cannot take screenshots, not a folder or no right to write and
 * search there, or else nullopt.
 */
#include "host/screenshot_folder.h"

#include <unistd.h>

namespace trelk {

std::optional<std::string> check_screenshot_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return dir.string() + " is not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return dir.string() + " does not take new files";
  return std::nullopt;
}

}  // namespace trelk
