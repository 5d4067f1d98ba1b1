// trelkvideo: a --record folder of the game-over program as one video file
// with its sound, made with the FFmpeg libraries.
//   trelkvideo REC OUT.mp4|OUT.webm|OUT.gif [--scale N] [--from MS] [--to MS]
// Exit codes: 0 done, 1 a folder that is not a recording or a file that
// cannot be written, 2 usage.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "gif_palette.h"
#include "recording.h"
#include "system/command_line.h"
#include "system/failure.h"
#include "system/output_file.h"
#include "video_encoder.h"
#include "video_screen.h"

namespace trelk::video {
namespace {

constexpr std::string_view kUsageText =
    "usage: trelkvideo REC OUT.mp4|OUT.webm|OUT.gif [--scale N] [--from MS] [--to MS]\n"
    "(trelkvideo --help says more)";

struct Arguments {
  std::string recording;
  std::string out;
  int scale = 3;
  std::int64_t from = 0;
  std::optional<std::int64_t> to;
};

// A whole number from `least` to `most`, digits only.
bool whole(const std::string& v, std::int64_t least, std::int64_t most) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  return error == std::errc{} && end == v.data() + v.size() && n >= least && n <= most;
}

void add_commands(CLI::App& app, Arguments& a) {
  app.add_option("REC", a.recording, "the folder of the recording")->required();
  app.add_option("OUT", a.out, "the video file to write: OUT.mp4, OUT.webm or OUT.gif")
      ->required()
      ->check(Takes("OUT.mp4, OUT.webm or OUT.gif", [](const std::string& v) { return format_of(v).has_value(); }));
  app.add_option("--scale", a.scale, "each screen pixel this many pixels wide (default 3: 960x720)")
      ->type_name("N")
      ->check(Takes("a whole factor from 1 to " + std::to_string(VideoScreen::kLargestScale),
                    [](const std::string& v) { return whole(v, 1, VideoScreen::kLargestScale); }));
  app.add_option("--from", a.from, "the video begins at this time of the recording, in ms (default 0)")
      ->type_name("MS")
      ->check(Takes("a time in ms", [](const std::string& v) { return whole(v, 0, kLongestMs); }));
  app.add_option("--to", a.to, "the video ends at this time of the recording, in ms (default: its end)")
      ->type_name("MS")
      ->check(Takes("a time in ms", [](const std::string& v) { return whole(v, 0, kLongestMs); }));
  app.parse_complete_callback([&a] {
    if (a.to && *a.to <= a.from) throw CLI::ValidationError("--to", "takes a time later than --from");
  });
}

// "frames done of all" on one line of a terminal, written over as it goes;
// the line ends when the work does, so that a message that ends it comes on
// a line of its own.
class Progress {
 public:
  Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  ~Progress() { end(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void show(std::size_t done, std::size_t all) {
    if (shown_) err_ << "\rtrelkvideo: " << done << " of " << all << " frames" << std::flush;
  }
  void end() {
    if (shown_) err_ << '\n';
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool shown_;
};

// The colours of each picture, for a GIF's own palette.
std::vector<std::uint32_t> gif_colours(const Recording& recording) {
  std::vector<std::vector<std::uint32_t>> colours;
  ScreenImage image;
  std::vector<bool> seen(std::size_t{1} << 24);  // by RRGGBBh
  for (const RecordedPicture& picture : recording.pictures) {
    image.draw(read_picture(picture.file));
    std::vector<std::uint32_t> own;
    for (const std::uint32_t colour : image.pixels()) {
      if (!seen[colour]) own.push_back(colour);
      seen[colour] = true;
    }
    for (const std::uint32_t colour : own) seen[colour] = false;
    std::ranges::sort(own);
    colours.push_back(std::move(own));
  }
  return first_palette(colours);
}

// The video; what ends it throws Failure.
int run(const Arguments& a) {
  const VideoFormat format = *format_of(a.out);
  // The libraries' own lines only for what fails.
  av_log_set_level(AV_LOG_ERROR);
  Progress progress(std::cerr, isatty(STDERR_FILENO) == 1);
  const Recording recording = slice(read_recording(a.recording), a.from, a.to);
  VideoScreen screen(a.scale);
  // Opened first, so that an output that cannot be written says so before the work.
  OutputFile out(a.out);
  VideoEncoder encoder(format, screen.width(), screen.height(), recording.sound_rate,
                       format == VideoFormat::kGif ? gif_colours(recording) : std::vector<std::uint32_t>{});
  const std::span<const std::int16_t> sound(recording.sound);
  std::size_t sound_done = 0;
  const auto& pictures = recording.pictures;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::int64_t to = i + 1 < pictures.size() ? pictures[i + 1].ms : recording.end_ms;
    screen.draw(read_picture(pictures[i].file));
    encoder.add_picture(pictures[i].ms, to, screen.rgb());
    const auto sound_until = std::min(sound.size(), static_cast<std::size_t>(to * recording.sound_rate / 1000));
    if (sound_until > sound_done) encoder.add_sound(sound.subspan(sound_done, sound_until - sound_done));
    sound_done = std::max(sound_done, sound_until);
    progress.show(i + 1, pictures.size());
  }
  encoder.add_sound(sound.subspan(sound_done));
  out.write(encoder.finish());
  out.commit();
  progress.end();
  std::cout << a.out << ": " << pictures.size() << " pictures, " << recording.end_ms << " ms, " << encoder.codecs()
            << '\n';
  return kExitDone;
}

}  // namespace
}  // namespace trelk::video

int main(int argc, char** argv) {
  CLI::App app{
      "trelkvideo: a recording of the game-over program (gameover --record REC) as one video file with "
      "its sound, the format chosen by the extension of OUT: .mp4 (H.264, else MPEG-4 part 2, and AAC), "
      ".webm (VP9, else VP8, and Opus, else Vorbis) or .gif (no sound).",
      "trelkvideo"};
  trelk::SetCommandLineStyle(app, std::string{trelk::video::kUsageText});
  trelk::video::Arguments a;
  trelk::video::add_commands(app, a);
  return trelk::RunMain(app, argc, argv, [&] { return trelk::video::run(a); });
}
