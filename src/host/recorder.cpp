/*
 * Passes each frame, sample batch and run of card bytes to the wrapped host first, then records it
 * until a failure or finish. present_frame hands the screens that shown_ takes to pictures_ and
 * notes a line for each in lines_; a picture's failure comes back several files later, and stop_at
 * cuts the list back to it. finish settles the pictures, then the sound, then commits frames.tsv,
 * dsp.u8 and audio.wav, and throws the first failure at the end.
 */
#include "host/recorder.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "platform/sound_mixer.h"

namespace trelk {

namespace {

// A recording's own file: frames.tsv, audio.wav, dsp.u8 or frameNNNNNN.png/.txt.
bool recorded_file(const std::string& name) {
  if (name == "frames.tsv" || name == "audio.wav" || name == "dsp.u8") return true;
  constexpr std::size_t kDigits = 6;
  const std::string_view n = name;
  // 5 + 6 + 4 = 15 characters, as in frame000001.png; checking the length first keeps the digit
  // scan below inside the name.
  if (n.size() != 5 + kDigits + 4 || !n.starts_with("frame") || !(n.ends_with(".png") || n.ends_with(".txt"))) {
    return false;
  }
  return std::all_of(n.begin() + 5, n.begin() + 5 + kDigits, [](char c) { return c >= '0' && c <= '9'; });
}

// `dir`, made when it is not there, without an older recording's files (its
// frames.tsv first, so that it never names the new run's pictures). Links and
// everything else of other names stay.
const std::filesystem::path& prepared(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
  // Names are gathered before anything is removed, since whether a directory iterator sees changes
  // made during the walk is unspecified.
  std::vector<std::filesystem::path> old;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec) && recorded_file(entry.path().filename().string())) {
      old.push_back(entry.path());
    }
  }
  if (ec) throw std::runtime_error("cannot read " + dir.string() + ": " + ec.message());
  // True sorts before false here, so frames.tsv comes first and the rest follow in no set order.
  std::ranges::sort(old, [](const auto& a, const auto& b) {
    return (a.filename() == "frames.tsv") > (b.filename() == "frames.tsv");
  });
  for (const auto& path : old) {
    if (!std::filesystem::remove(path, ec) && ec) {
      throw std::runtime_error("cannot remove the older recording's " + path.string() + ": " + ec.message());
    }
  }
  return dir;
}

constexpr const char* kDiskFull = "the disk is full";

bool disk_full(const std::runtime_error& error) {
  const auto* file_error = dynamic_cast<const OutputFileError*>(&error);
  // A used-up quota (EDQUOT) counts as a full disk: finish then gives up the sound to make room
  // for the list.
  return file_error != nullptr && (file_error->error_number == ENOSPC || file_error->error_number == EDQUOT);
}

// What stopped a recording, as its line says it.
std::string why_stopped(const std::runtime_error& error) {
  return disk_full(error) ? std::string(kDiskFull) + " (" + error.what() + ")" : std::string(error.what());
}

// A text screen as its file holds it, into `text`: each row a line, a NUL
// shown as a blank.
void text_file(const Frame& frame, std::string& text) {
  text.clear();
  for (int row = 0; row < Frame::kTextRows; ++row) {
    for (int column = 0; column < Frame::kTextColumns; ++column) {
      // Row 2, column 5 is byte 2 * 80 + 5 = 165; with the line ends the whole file is 25 * 81 =
      // 2025 bytes.
      const std::uint8_t c = frame.bytes[std::size_t(row) * Frame::kTextColumns + column];
      text.push_back(c == 0 ? ' ' : static_cast<char>(c));
    }
    text.push_back('\n');
  }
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
      dir_(prepared(dir)),
      frames_(dir_ / "frames.tsv"),
      dsp_(dir_ / "dsp.u8"),
      audio_(dir_ / "audio.wav", SoundMixer::kRateHz, kAudioRateHz),
      lines_("ms\tcrc32\tfile\n") {}

void Recorder::present_frame(Ticks now, Monitor& monitor) {
  host_.present_frame(now, monitor);
  if (finished_ || failure_) return;
  if (!shown_.take(monitor)) return;
  const Frame& frame = shown_.frame();
  const bool text = frame.kind == Frame::Kind::kText;
  if (text) text_file(frame, text_);
  // A text screen's CRC is that of its file's bytes; a picture's is that of its RGB bytes, not of
  // the PNG made from them.
  const std::uint32_t crc = text ? crc_of(bytes_of(text_)) : crc_of(frame.bytes);
  char name[32];
  std::snprintf(name, sizeof name, "frame%06d.%s", frame_number_ + 1, text ? "txt" : "png");
  const auto told = text ? pictures_.add_file(dir_ / name, bytes_of(text_))
                         : pictures_.add_picture(dir_ / name, Vga::kWidth, Vga::kHeight, frame.bytes);
  ++frame_number_;
  // The line goes in before stop_at, which cuts from the failed file's line on and so drops this
  // one too.
  add_line(now, crc, name);
  if (told) stop_at(*told);
}

void Recorder::stop_at(const RecordedPictures::Failure& failure) {
  // Files and lines are both counted from 0 in the order added, so failure.file 2 is
  // frame000003.png and the two lines before it stay.
  const Line& line = lines_made_[static_cast<std::size_t>(failure.file)];
  lines_.resize(line.start);
  try {
    // Rethrown to get at the error's type, which disk_full needs to tell a full disk from other
    // failures.
    std::rethrow_exception(failure.error);
  } catch (const std::runtime_error& e) {
    stop(line.time, e);
  }
}

void Recorder::add_line(Ticks now, std::uint32_t crc, const std::string& name) {
  char crc_text[9];
  std::snprintf(crc_text, sizeof crc_text, "%08x", static_cast<unsigned>(crc));
  // The offset is taken before the line is appended: the first is 14, the length of the heading.
  lines_made_.push_back({lines_.size(), now});
  lines_ += std::to_string(ms_from_ticks(now)) + '\t' + crc_text + '\t' + name + '\n';
}

void Recorder::stop(Ticks now, const std::runtime_error& error) {
  failure_ = "the recording in " + dir_.string() + " stopped at " + std::to_string(ms_from_ticks(now)) +
             " ms: " + why_stopped(error);
}

void Recorder::play_samples(std::span<const std::int16_t> samples) {
  host_.play_samples(samples);
  if (finished_ || failure_) return;
  audio_.append(samples);
}

void Recorder::card_played(std::span<const std::uint8_t> bytes) {
  host_.card_played(bytes);
  if (!finished_ && !failure_) dsp_.write(bytes);
}

void Recorder::finish() {
  if (finished_) return;
  finished_ = true;
  // Before the list is committed, as a late picture failure still shortens lines_.
  if (const auto told = pictures_.finish()) stop_at(*told);
  // After a failure the converter's last samples are left out; the thread is joined either way,
  // before discard or close below.
  audio_.end(!failure_);
  // The list of the pictures written first: it is what makes the rest
  // readable. Without room for it, the sound goes to make some.
  const std::optional<Problem> problem = committed(frames_, true);
  if (problem && !failure_) failure_ = problem->what;
  if (problem && problem->disk_full) {
    audio_.discard();
    dsp_.discard();
    if (retry_list()) failure_ = *failure_ + "; kept: frames.tsv and the pictures it lists";
  }
  if (const auto dsp = committed(dsp_, false); dsp && !failure_) failure_ = dsp->what;
  if (!audio_.close() && !failure_) failure_ = "audio.wav could not be written";
  if (failure_) throw std::runtime_error(*failure_);
}

bool Recorder::retry_list() {
  try {
    // A new OutputFile, as the first one's commit has failed; lines_ still holds the list to
    // write.
    OutputFile again(dir_ / "frames.tsv");
    return !committed(again, true);
  } catch (const OutputFileError&) {
    return false;  // still no room: the failure already says what is missing
  }
}

std::optional<Recorder::Problem> Recorder::committed(OutputFile& file, bool list) {
  if (list) file.write(bytes_of(lines_));
  try {
    file.commit();
    return std::nullopt;
  } catch (const OutputFileError& e) {
    return Problem{"the recording in " + dir_.string() + " is not complete: " + why_stopped(e), disk_full(e)};
  }
}

}  // namespace trelk
