#pragma once
// A --record folder read for a video: the pictures in the order shown, each
// with the machine time it came on the screen, the sound, and how long the
// recording runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/monitor.h"

namespace trelk::video {

struct RecordedPicture {
  std::int64_t ms = 0;
  std::filesystem::path file;  // frameNNNNNN.png or .txt in the folder
};

struct Recording {
  std::vector<RecordedPicture> pictures;  // at least one, in time order
  std::vector<std::int16_t> sound;        // mono; empty without audio.wav
  int sound_rate = 0;                     // 0 without audio.wav
  // The end of the last picture: the end of the sound, or one frame after the
  // last picture began when the sound ends before.
  std::int64_t end_ms = 0;
};

inline constexpr int kMachineFramesPerSecond = 70;
// Times beyond this (35 years) are no recording's: what they are multiplied by stays in range.
inline constexpr std::int64_t kLongestMs = std::int64_t{1} << 40;

// Throws Failure (kExitFailed), naming the file and what is wrong with it.
Recording read_recording(const std::filesystem::path& dir);

// The part of `recording` from `from_ms` up to `to_ms` (or its end), with its
// times from there: the picture shown at `from_ms` begins it. Throws
// Failure when the recording ends before `from_ms`.
Recording slice(Recording recording, std::int64_t from_ms, std::optional<std::int64_t> to_ms);

// The picture or text screen of a recorded file, as the monitor captured it.
// Throws Failure.
Frame read_picture(const std::filesystem::path& file);

}  // namespace trelk::video
