#pragma once
// A video file read back through the FFmpeg libraries: its length, its
// pictures at chosen times as red, green and blue, and when its sound begins.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/recording.h"

namespace trelk::testing {

struct VideoFacts {
  std::int64_t duration_ms = -1;  // of the file; -1 when it cannot be read
  std::string picture_codec;
  std::string sound_codec;  // empty without sound
  int width = 0;
  int height = 0;
};

VideoFacts video_facts(const std::filesystem::path& file);

// For each time, in ms from the start: the picture shown then, the last that
// began at or before it. An empty picture where none did or the file is bad.
std::vector<RgbPicture> video_pictures_at(const std::filesystem::path& file, const std::vector<std::int64_t>& ms);

// The time in ms of the first sample, as decoded, whose size reaches `level`;
// nothing when none does or there is no sound.
std::optional<double> first_sound_ms(const std::filesystem::path& file, int level);

}  // namespace trelk::testing
