#pragma once
// A video file made with the FFmpeg libraries, in memory until it is whole:
//   kMp4   H.264 (MPEG-4 part 2 when the libraries have no H.264 encoder), AAC;
//   kWebm  VP9 (else VP8), Opus (else Vorbis);
//   kGif   the pictures only, each with a palette of its own colours.
// Each picture is shown from one time to the next: in ms in MP4 and WebM,
// which take any times; in GIF, whose times are hundredths, on steps of 20 ms,
// as a picture of one hundredth is held longer by many viewers. A picture
// shorter than a step there gives way to the next.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelk::video {

enum class VideoFormat { kMp4, kWebm, kGif };

// By the file's extension (.mp4, .webm, .gif, in any case).
std::optional<VideoFormat> format_of(const std::filesystem::path& file);

class VideoEncoder {
 public:
  // `sound_rate` 0: no sound. Throws Failure, saying why, when the
  // libraries lack an encoder or refuse the settings; as do the calls below.
  // `gif_colours`: the colours (RRGGBBh) of a GIF's own palette
  // (first_palette), those of the first picture among them.
  VideoEncoder(VideoFormat format, int width, int height, int sound_rate,
               std::span<const std::uint32_t> gif_colours = {});
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The codecs chosen, as "H.264 and AAC".
  std::string codecs() const;

  // `rgb`: width x height pixels of red, green and blue, rows from the top,
  // shown from `from_ms` to `to_ms`; the pictures come in time order.
  void add_picture(std::int64_t from_ms, std::int64_t to_ms, std::span<const std::uint8_t> rgb);
  // The next samples of the sound, mono, at the rate given.
  void add_sound(std::span<const std::int16_t> samples);
  // The whole file.
  std::vector<std::uint8_t> finish();

 private:
  struct Libraries;
  std::unique_ptr<Libraries> av_;
};

}  // namespace trelk::video
