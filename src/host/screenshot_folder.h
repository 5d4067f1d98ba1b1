#pragma once
// The check of the folder a window's screenshots go to (host/screenshots.h),
// made before a run; apart from the screenshots, which bring the pictures'
// library, so that a run that takes none never loads it.
#include <filesystem>
#include <optional>
#include <string>

namespace trelk {

// What keeps `dir` from taking screenshots: it must be a folder that takes
// new files.
std::optional<std::string> check_screenshot_folder(const std::filesystem::path& dir);

}  // namespace trelk
