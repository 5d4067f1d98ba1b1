#pragma once
// The screenshots of a window: the picture shown, 320x200 with its colours as
// a palette (a text screen in the text font, 640x200), as the next free
// trelkNNNN.png in a folder. A file is written beside and given its name only
// when nothing is there: never written over or through a link that is there,
// and never seen half written. The folder is checked before a run
// (host/screenshot_folder.h).
#include <filesystem>
#include <string>

#include "host/screen_image.h"
#include "platform/monitor.h"

namespace trelk {

class Screenshots {
 public:
  static constexpr int kMaxNumber = 9999;

  explicit Screenshots(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // Writes `frame` and gives the file's path. Throws std::runtime_error, saying
  // why, when it cannot (the folder is missing or full of screenshots).
  std::filesystem::path take(const Frame& frame);

 private:
  std::filesystem::path dir_;
  int next_ = 0;  // the lowest number that may be free
  ScreenImage image_;
};

}  // namespace trelk
