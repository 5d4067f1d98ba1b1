#pragma once
// A WAV file of 16-bit mono PCM that grows as samples come; the header's
// sizes are filled in when the file is closed (or the object destroyed),
// and only then does it take the place of the file at its path. An output
// that cannot seek (a FIFO, a pipe on standard output) gets at once the
// header of a stream, whose sizes are the largest there are: readers take
// such a file to its end.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "system/output_file.h"

namespace trelk {

class WavFile {
 public:
  // Throws std::runtime_error when the file cannot be created.
  WavFile(const std::filesystem::path& path, std::uint32_t rate_hz);
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  void append(std::span<const std::int16_t> samples);
  // Writes the sizes into the header; later samples are dropped. False when
  // something could not be written.
  bool close();
  // Drops the file: the path stays as it was.
  void discard();

 private:
  void write_header(std::uint32_t data_bytes);

  OutputFile out_;
  bool written_ = false;
  std::uint32_t rate_hz_;
  std::uint64_t samples_ = 0;
  bool streamed_;  // the header went out first, for an output that cannot seek
  bool closed_ = false;
  std::vector<std::uint8_t> bytes_;  // a batch's, kept between batches
};

// The sound of a WAV file of 16-bit mono PCM, as WavFile writes it. A
// stream's header (sizes FFFFFFFFh) or a data size past the end means: to
// the end. Throws std::runtime_error saying what is wrong ("not a WAV file").
struct WavSound {
  std::vector<std::int16_t> samples;
  std::uint32_t rate_hz = 0;
};
WavSound decode_wav(std::span<const std::uint8_t> bytes);

}  // namespace trelk
