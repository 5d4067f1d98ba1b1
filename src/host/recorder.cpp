#include "host/recorder.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "host/png_file.h"
#include "platform/sound_mixer.h"

namespace trelk {

namespace {

const std::filesystem::path& made(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

// A text screen as its file holds it: each row a line, a NUL shown as a blank.
std::string text_file(const Frame& frame) {
  std::string text;
  for (int row = 0; row < Frame::kTextRows; ++row) {
    for (int column = 0; column < Frame::kTextColumns; ++column) {
      const std::uint8_t c = frame.bytes[std::size_t(row) * Frame::kTextColumns + column];
      text.push_back(c == 0 ? ' ' : static_cast<char>(c));
    }
    text.push_back('\n');
  }
  return text;
}

std::uint32_t crc_of(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

Recorder::Recorder(HostLink& host, const std::filesystem::path& dir)
    : host_(host),
      dir_(made(dir)),
      frames_(dir_ / "frames.tsv"),
      dsp_(dir_ / "dsp.u8"),
      audio_(dir_ / "audio.wav", kAudioRateHz),
      resampler_(SoundMixer::kRateHz, kAudioRateHz) {
  frames_.stream() << "ms\tcrc32\tfile\n";
}

void Recorder::present_frame(Ticks now, Monitor& monitor) {
  host_.present_frame(now, monitor);
  if (finished_) return;
  const auto version = monitor.picture_version();
  if (any_shown_ && version && version == shown_version_) return;
  monitor.capture(frame_);
  shown_version_ = version;
  if (any_shown_ && frame_.kind == shown_.kind && frame_.bytes == shown_.bytes) return;
  std::swap(shown_, frame_);
  any_shown_ = true;
  const std::string text = shown_.kind == Frame::Kind::kText ? text_file(shown_) : std::string();
  const std::uint32_t crc = shown_.kind == Frame::Kind::kText ? crc_of(bytes_of(text)) : crc_of(shown_.bytes);
  const std::string name = write_line(now, crc);
  if (shown_.kind == Frame::Kind::kText) {
    OutputFile out(dir_ / name);
    out.write(bytes_of(text));
    out.commit();
  } else {
    write_png(dir_ / name, Vga::kWidth, Vga::kHeight, shown_.bytes);
  }
}

std::string Recorder::write_line(Ticks now, std::uint32_t crc) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%06d.%s", ++frame_number_,
                shown_.kind == Frame::Kind::kText ? "txt" : "png");
  char crc_text[9];
  std::snprintf(crc_text, sizeof crc_text, "%08x", static_cast<unsigned>(crc));
  frames_.stream() << ms_from_ticks(now) << '\t' << crc_text << '\t' << name << '\n';
  return name;
}

void Recorder::play_samples(std::span<const std::int16_t> samples) {
  host_.play_samples(samples);
  if (finished_) return;
  converted_.clear();
  resampler_.convert(samples, converted_);
  audio_.append(converted_);
}

void Recorder::card_played(std::span<const std::uint8_t> bytes) {
  host_.card_played(bytes);
  if (!finished_) dsp_.write(bytes);
}

void Recorder::finish() {
  if (finished_) return;
  finished_ = true;
  converted_.clear();
  resampler_.finish(converted_);
  audio_.append(converted_);
  const bool audio_written = audio_.close();
  try {
    frames_.commit();
    dsp_.commit();
  } catch (const OutputFileError&) {
    throw std::runtime_error("cannot write the recording in " + dir_.string());
  }
  if (!audio_written) throw std::runtime_error("cannot write the recording in " + dir_.string());
}

}  // namespace trelk
