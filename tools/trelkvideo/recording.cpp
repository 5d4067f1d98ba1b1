/*
 * Turns a recorded folder into a checked Recording in memory, cuts a time range out of one, and
 * loads single screens as Frames. read_recording parses frames.tsv and the optional audio.wav and
 * works out where the recording ends; slice takes such a result by value and returns the cut,
 * moved to start at 0. Pictures stay paths until read_picture opens one, so a missing or damaged
 * picture shows up only then. Bad input ends in a Failure.
 */
#include "recording.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>

#include "formats/png_file.h"
#include "formats/wav_file.h"
#include "platform/vga.h"
#include "system/failure.h"
#include "system/input_file.h"

namespace trelk::video {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Failure failed(const std::string& message) { return Failure(kExitFailed, message); }

constexpr const char* kHeading = "ms\tcrc32\tfile";

Bytes read_bytes(const fs::path& path) { return read_whole_file(path); }

// A picture's own name in the folder: never a path that leads out of it.
bool picture_name(const std::string& name) {
  const bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
  return plain && (name.ends_with(".png") || name.ends_with(".txt"));
}

// The time ends at the first tab and the name begins after the last; what lies between is not
// looked at. The line "70<TAB>ab12<TAB>frame000001.png" gives 70 ms and that file in the list's
// own folder.
RecordedPicture parse_line(const fs::path& list, int number, const std::string& line) {
  const std::string where = list.string() + " line " + std::to_string(number) + ": ";
  const auto tab = line.find('\t');
  const auto last_tab = line.rfind('\t');
  if (tab == std::string::npos || last_tab == tab) throw failed(where + "not \"ms<TAB>crc32<TAB>file\"");
  RecordedPicture picture;
  const auto [end, error] = std::from_chars(line.data(), line.data() + tab, picture.ms);
  // from_chars stops at the first character it cannot use, so the end is compared with the tab:
  // "12x" would otherwise pass as 12.
  if (error != std::errc{} || end != line.data() + tab || picture.ms < 0 || picture.ms > kLongestMs) {
    throw failed(where + "the time is not a number of ms");
  }
  const std::string name = line.substr(last_tab + 1);
  if (!picture_name(name)) throw failed(where + "\"" + name + "\" is not a picture of the folder");
  picture.file = list.parent_path() / name;
  return picture;
}

std::vector<RecordedPicture> read_list(const fs::path& dir) {
  const fs::path list = dir / "frames.tsv";
  std::error_code ec;
  if (!fs::exists(list, ec)) throw failed(dir.string() + " is not a recording: it has no frames.tsv");
  const Bytes bytes = read_bytes(list);
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::string line;
  if (!std::getline(text, line) || line != kHeading) {
    throw failed(list.string() + " does not begin with \"ms<TAB>crc32<TAB>file\"");
  }
  std::vector<RecordedPicture> pictures;
  for (int number = 2; std::getline(text, line); ++number) {
    pictures.push_back(parse_line(list, number, line));
    // Equal times pass, only a step back is refused. The searches in slice and the use of back()
    // as the latest time rest on this order.
    if (pictures.size() > 1 && pictures.back().ms < pictures[pictures.size() - 2].ms) {
      throw failed(list.string() + " line " + std::to_string(number) + ": earlier than the line before");
    }
  }
  if (pictures.empty()) throw failed(list.string() + " lists no picture");
  return pictures;
}

WavSound read_wav(const fs::path& path) {
  const Bytes bytes = read_bytes(path);
  // The decoder gets bytes alone, so the path is put before its message here.
  try {
    return decode_wav(bytes);
  } catch (const std::runtime_error& e) {
    throw failed(path.string() + ": " + e.what());
  }
}

}  // namespace

Recording read_recording(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw failed(dir.string() + " is not a recording: not a folder");
  Recording recording;
  recording.pictures = read_list(dir);
  const fs::path audio = dir / "audio.wav";
  if (fs::exists(audio, ec)) {
    WavSound sound = read_wav(audio);
    recording.sound = std::move(sound.samples);
    recording.sound_rate = static_cast<int>(sound.rate_hz);
  }
  const std::int64_t last = recording.pictures.back().ms;
  // Without audio.wav the rate is 0 and must not be a divisor. Multiplying first keeps parts of a
  // second: 33075 samples at 22050 a second give 1500 ms.
  const std::int64_t sound_ms =
      recording.sound_rate == 0 ? 0 : static_cast<std::int64_t>(recording.sound.size()) * 1000 / recording.sound_rate;
  // 1000 / 70 is 14 in whole numbers, so a last picture at 5000 ms with 4800 ms of sound ends at
  // 5014. Either way the end lies after that picture's start.
  recording.end_ms = sound_ms > last ? sound_ms : last + 1000 / kMachineFramesPerSecond;
  return recording;
}

// With pictures at 0, 100 and 200 ms and a cut from 150 to 200, the picture at 100 is on the
// screen at 150 and stays, now at 0. The one at 200 goes, and end_ms becomes 50.
Recording slice(Recording recording, std::int64_t from_ms, std::optional<std::int64_t> to_ms) {
  const std::int64_t end = std::min(recording.end_ms, to_ms.value_or(recording.end_ms));
  if (from_ms >= recording.end_ms) {
    throw failed("the recording ends at " + std::to_string(recording.end_ms) + " ms, before " +
                 std::to_string(from_ms) + " ms");
  }
  auto& pictures = recording.pictures;
  // The last picture that began at or before `from_ms` stays, from 0.
  const auto shown = std::ranges::find_if(pictures, [&](const RecordedPicture& p) { return p.ms > from_ms; });
  // When even the first picture begins after `from_ms`, there is none to step back to and nothing
  // is dropped.
  if (shown != pictures.begin()) pictures.erase(pictures.begin(), std::prev(shown));
  pictures.erase(std::ranges::find_if(pictures, [&](const RecordedPicture& p) { return p.ms >= end; }), pictures.end());
  if (pictures.empty()) throw failed("the recording shows no picture before " + std::to_string(end) + " ms");
  for (RecordedPicture& p : pictures) p.ms = std::max<std::int64_t>(p.ms - from_ms, 0);
  // The end may lie after the last sample, so the position is held to the sound's length. Without
  // sound it is 0 and both erases below do nothing.
  const auto sample = [&](std::int64_t ms) {
    return std::min(recording.sound.size(), static_cast<std::size_t>(ms * recording.sound_rate / 1000));
  };
  // The tail goes first: cutting the front would shift the samples and make the position of `end`
  // wrong.
  recording.sound.erase(recording.sound.begin() + static_cast<std::ptrdiff_t>(sample(end)), recording.sound.end());
  recording.sound.erase(recording.sound.begin(),
                        recording.sound.begin() + static_cast<std::ptrdiff_t>(sample(from_ms)));
  recording.end_ms = end - from_ms;
  return recording;
}

namespace {

Frame text_screen(const fs::path& file, const Bytes& bytes) {
  Frame frame;
  frame.kind = Frame::Kind::kText;
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int rows = 0;
  while (std::getline(text, line)) {
    // A 26th line leaves `rows` at 26, and a line of another length leaves fewer than 2000 bytes,
    // so the one test after the loop catches both, as well as a file that is too short.
    if (++rows > Frame::kTextRows || line.size() != Frame::kTextColumns) break;
    frame.bytes.insert(frame.bytes.end(), line.begin(), line.end());
  }
  if (rows != Frame::kTextRows || frame.bytes.size() != std::size_t{Frame::kTextRows} * Frame::kTextColumns) {
    throw failed(file.string() + " is not a text screen of 25 lines of 80 characters");
  }
  return frame;
}

Frame picture(const fs::path& file, const Bytes& bytes) {
  PngPicture png;
  try {
    png = decode_png(bytes);
  } catch (const std::runtime_error& e) {
    throw failed(file.string() + ": " + e.what());
  }
  if (png.width != Vga::kWidth || png.height != Vga::kHeight) {
    throw failed(file.string() + " is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                 ", not a screen of 320x200");
  }
  Frame frame;
  frame.bytes.resize(Vga::kPictureBytes * 3);
  for (std::size_t i = 0; i < Vga::kPictureBytes; ++i) {
    // An indexed picture has one byte a pixel, and index 5 means palette bytes 15 to 17. Otherwise
    // a pixel has four bytes, of which the first three are copied, and `entry` is not used.
    const std::size_t entry = std::size_t{png.pixels[i]} * 3;
    if (png.indexed && entry + 3 > png.palette.size()) {
      throw failed(file.string() + ": a colour outside its palette");
    }
    const std::uint8_t* rgb = png.indexed ? &png.palette[entry] : &png.pixels[i * 4];
    std::copy_n(rgb, 3, frame.bytes.begin() + static_cast<std::ptrdiff_t>(i * 3));
  }
  return frame;
}

}  // namespace

// The ending alone picks the reader, with the same case-sensitive ".txt" that picture_name
// accepts.
Frame read_picture(const fs::path& file) {
  const Bytes bytes = read_bytes(file);
  return file.extension() == ".txt" ? text_screen(file, bytes) : picture(file, bytes);
}

}  // namespace trelk::video
