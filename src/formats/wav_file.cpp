/*
 * Writes 16-bit mono PCM sound to a WAV file as it arrives, and reads such files back from memory.
 * The header goes out first with provisional sizes, append adds samples behind it, and close
 * rewrites the header with the true sizes before it commits the output. An output that cannot seek
 * keeps its first header, whose sizes are the largest 32-bit value; decode_wav copes with that by
 * limiting each chunk to the bytes present.
 */
#include "formats/wav_file.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/byte_order.h"

namespace trelk {

namespace {
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = kBitsPerSample / 8;
// The RIFF sizes are 32 bits: a longer recording stops growing there.
// The sizes of a stream's header: not known when it goes out.
constexpr std::uint32_t kStreamDataBytes = std::numeric_limits<std::uint32_t>::max();
// Above any rate a sound card or a sound server plays.
constexpr std::uint32_t kMostRateHz = 384'000;
// Leaves room for the header, so that neither the data size nor the RIFF size overflows 32 bits.
// The largest data size also stays below kStreamDataBytes and cannot be mistaken for it.
constexpr std::uint64_t kMaxSamples = (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) / kBytesPerSample;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Takes a literal of exactly four characters; its terminating zero is not written.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

WavFile::WavFile(const std::filesystem::path& path, std::uint32_t rate_hz)
    : out_(path), rate_hz_(rate_hz), streamed_(!out_.seekable()) {
  write_header(streamed_ ? kStreamDataBytes : 0);
}

WavFile::~WavFile() { static_cast<void>(close()); }

void WavFile::write_header(std::uint32_t data_bytes) {
  std::vector<std::uint8_t> h;
  put_tag(h, "RIFF");
  // The RIFF size leaves out its own tag and size field: 1000 samples are 2000 data bytes, so 2036
  // is stored here.
  put32(h, data_bytes == kStreamDataBytes ? kStreamDataBytes : kHeaderBytes - 8 + data_bytes);
  put_tag(h, "WAVE");
  put_tag(h, "fmt ");
  put32(h, 16);
  put16(h, kPcm);
  put16(h, kChannels);
  put32(h, rate_hz_);
  put32(h, rate_hz_ * kChannels * kBytesPerSample);
  put16(h, kChannels * kBytesPerSample);
  put16(h, kBitsPerSample);
  put_tag(h, "data");
  put32(h, data_bytes);
  // On a seekable output the second call, from close, lands on the first header, which has the
  // same length, and leaves the samples untouched.
  if (!streamed_) out_.stream().seekp(0);
  out_.write(h);
}

void WavFile::append(std::span<const std::int16_t> samples) {
  if (closed_) return;
  // Samples past the limit are dropped silently. samples_ never exceeds kMaxSamples, so the
  // subtraction cannot wrap.
  if (samples.size() > kMaxSamples - samples_) samples = samples.first(kMaxSamples - samples_);
  bytes_.resize(samples.size() * kBytesPerSample);
  std::uint8_t* at = bytes_.data();
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    *at++ = static_cast<std::uint8_t>(u);
    *at++ = static_cast<std::uint8_t>(u >> 8);
  }
  out_.write(bytes_);
  samples_ += samples.size();
}

void WavFile::discard() {
  closed_ = true;
  out_.discard();
}

// Only the first call does the work; later ones, such as the destructor's, return the stored
// result. A failed commit is reported by the return value, not by an exception.
bool WavFile::close() {
  if (closed_) return written_;
  closed_ = true;
  if (!streamed_) write_header(static_cast<std::uint32_t>(samples_ * kBytesPerSample));
  try {
    out_.commit();
    written_ = true;
  } catch (const OutputFileError&) {
    written_ = false;
  }
  return written_;
}

WavSound decode_wav(std::span<const std::uint8_t> b) {
  const auto tag_at = [&](std::size_t at, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  if (b.size() < 12 || !tag_at(0, "RIFF") || !tag_at(8, "WAVE")) throw std::runtime_error("not a WAV file");
  WavSound sound;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    // A size larger than the rest of the file, as in a streamed or cut recording, is reduced to
    // what is there. The loop condition keeps the subtraction from going below zero.
    const std::size_t size = std::min<std::size_t>(load_u32le(b, at + 4), b.size() - at - 8);
    const std::span<const std::uint8_t> body = b.subspan(at + 8, size);
    if (tag_at(at, "fmt ")) {
      if (size < 16 || load_u16le(body, 0) != kPcm || load_u16le(body, 2) != kChannels ||
          load_u16le(body, 14) != kBitsPerSample || load_u32le(body, 4) == 0 || load_u32le(body, 4) > kMostRateHz) {
        throw std::runtime_error("not 16-bit mono PCM");
      }
      sound.rate_hz = load_u32le(body, 4);
    } else if (tag_at(at, "data")) {
      // A format with rate 0 is refused above, so 0 here means that no format chunk has been read.
      if (sound.rate_hz == 0) throw std::runtime_error("the sound comes before its format");
      // An odd last byte is ignored.
      sound.samples.resize(size / kBytesPerSample);
      for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] = static_cast<std::int16_t>(load_u16le(body, kBytesPerSample * i));
      }
      return sound;
    }
    // Chunks start at even offsets: a body of 5 bytes is followed by one byte of padding that its
    // size does not count.
    at += 8 + size + (size & 1);
  }
  throw std::runtime_error("it holds no sound");
}

}  // namespace trelk
