#pragma once
// Records what the machine shows and plays into a folder, and passes every
// call on to the host it wraps:
//   frames.tsv     "ms<TAB>crc32<TAB>file", then a line each time the picture
//                  changed: machine time in ms, the CRC-32 of the picture
//                  (8 hex digits) and the name of its file here;
//   frameNNNNNN.png  a 320x200 RGB picture, or
//   frameNNNNNN.txt  a text screen, 25 lines of 80 characters;
//   audio.wav      what a listener hears, 16-bit mono at kAudioRateHz;
//   dsp.u8         every byte the sound card's DSP played, in order.
// Nothing depends on the wall clock, so the same run gives the same files.
// An older recording's files in the folder go first; nothing else there is
// touched. Every file is written as OutputFile writes it, but for the
// pictures, each made straight at its free name by threads of their own
// (RecordedPictures), and the sound, converted on another (RecordedSound):
// never through a link already in the folder, and a link at a file's own name
// is refused. Nothing is flushed to the disk: a recording is not the player's
// data. A file that cannot be written (a full disk) stops the recording
// there: frames.tsv then lists the pictures written up to then, and finish
// says why.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/recorded_pictures.h"
#include "host/recorded_sound.h"
#include "host/run_recording.h"
#include "host/shown_frame.h"
#include "platform/monitor.h"
#include "system/output_file.h"

namespace trelk {

class Recorder : public RunRecording {
 public:
  static constexpr std::uint32_t kAudioRateHz = 44'100;

  // Creates `dir` when it is not there. Throws std::runtime_error when a
  // file cannot be created or an older recording's file removed.
  Recorder(HostLink& host, const std::filesystem::path& dir);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void clock_jumped(Ticks now) override { host_.clock_jumped(now); }
  void present_frame(Ticks now, Monitor& monitor) override;
  bool takes_sound() const override { return !finished_ || host_.takes_sound(); }
  void play_samples(std::span<const std::int16_t> samples) override;
  void card_played(std::span<const std::uint8_t> bytes) override;

  void finish() override;

 private:
  void add_line(Ticks now, std::uint32_t crc, const std::string& name);
  void stop(Ticks now, const std::runtime_error& error);
  // Stops where a picture's file failed: its line and those after it go.
  void stop_at(const RecordedPictures::Failure& failure);
  struct Problem {
    std::string what;
    bool disk_full;
  };
  // What keeps `file` (frames.tsv when `list`) from being complete, if anything.
  std::optional<Problem> committed(OutputFile& file, bool list);
  // frames.tsv written again once the sound and blocks made room; whether it
  // now stands.
  bool retry_list();

  HostLink& host_;
  std::filesystem::path dir_;
  OutputFile frames_;
  OutputFile dsp_;
  RecordedSound audio_;
  RecordedPictures pictures_;
  ShownFrame shown_;  // the picture of the last line
  int frame_number_ = 0;
  std::string text_;  // the file of a text screen
  struct Line {
    std::size_t start;  // in lines_
    Ticks time;
  };
  std::string lines_;             // of frames.tsv, written whole at the end
  std::vector<Line> lines_made_;  // one a picture file, in order
  std::optional<std::string> failure_;
  bool finished_ = false;
};

}  // namespace trelk
