/*
 * Feeds decode_wav from two sources: what WavFile writes to a file and to a fifo, and files put
 * together here byte by byte. The small helpers append text and numbers, build chunks and join
 * them in the order given, so that a case can leave out, misplace or alter a single part and check
 * the exact message.
 */
#include "formats/wav_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fifo_reader.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Includes both ends of the 16-bit range, where a wrong sign or a scaling would show.
const std::vector<std::int16_t> kSamples{0, 1, -1, 32767, -32768, 1234};

// What WavFile writes is what decode_wav reads: a file whose sizes were
// filled in, and a stream's header, whose sizes say "to the end".
TEST(WavFile, ReadsBackWhatItWroteToAFileAndToAStream) {
  TempDir dir;
  // The reader must be open before WavFile opens the fifo. A fifo cannot seek, so sizes cannot be
  // filled in afterwards.
  testing::FifoReader fifo(dir / "stream.wav");
  ASSERT_TRUE(fifo.open());
  for (const char* name : {"file.wav", "stream.wav"}) {
    {
      WavFile wav(dir / name, 22'050);
      wav.append(kSamples);
      ASSERT_TRUE(wav.close());
    }
    const Bytes bytes = std::string(name) == "file.wav" ? dir.read(name) : fifo.take();
    const WavSound sound = decode_wav(bytes);
    EXPECT_EQ(sound.rate_hz, 22'050u) << name;
    EXPECT_EQ(sound.samples, kSamples) << name;
  }
}

void put(Bytes& out, std::string_view text) {
  for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
}
// Low byte first, as WAV files need: 0x1234 becomes 0x34, 0x12.
void put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
// The size counts the body without its pad: a body of 3 bytes says 3 but takes 4, so that the next
// chunk starts at an even offset.
void chunk(Bytes& out, std::string_view tag, const Bytes& body) {
  put(out, tag);
  put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) out.push_back(0);
}
Bytes format(std::uint16_t channels, std::uint16_t bits) {
  Bytes body;
  // 1 is the format tag for PCM.
  put16(body, 1);
  put16(body, channels);
  put32(body, 8000);
  // Bytes per second: 16,000 for 16-bit mono at 8000 Hz, with 2 bytes per sample frame below.
  put32(body, 8000u * channels * bits / 8);
  put16(body, static_cast<std::uint16_t>(channels * bits / 8));
  put16(body, bits);
  return body;
}
Bytes riff(const std::vector<std::pair<std::string_view, Bytes>>& chunks) {
  Bytes out;
  put(out, "RIFF");
  // The overall size stays 0. The first case below must still decode, so the reader may not rely
  // on this field.
  put32(out, 0);
  put(out, "WAVE");
  for (const auto& [tag, body] : chunks) chunk(out, tag, body);
  return out;
}

TEST(WavFile, SkipsChunksItDoesNotKnowAndSaysWhatIsWrongWithAFile) {
  const Bytes data{0x34, 0x12, 0xFF, 0xFF};
  // The unknown chunk has an odd length and stands before the data: without skipping its pad byte
  // the reader would look for the next tag one byte too early.
  const WavSound sound = decode_wav(riff({{"fmt ", format(1, 16)}, {"LIST", Bytes(3, 'x')}, {"data", data}}));
  EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{0x1234, -1})) << "the odd chunk's pad byte skipped";

  struct Case {
    const char* what;
    Bytes bytes;
    const char* said;
  };
  // Just four bytes, ending before the size and the "WAVE" tag.
  Bytes short_riff;
  put(short_riff, "RIFF");
  const Case cases[] = {
      {"too short", short_riff, "not a WAV file"},
      {"stereo", riff({{"fmt ", format(2, 16)}, {"data", data}}), "not 16-bit mono PCM"},
      {"8 bits", riff({{"fmt ", format(1, 8)}, {"data", data}}), "not 16-bit mono PCM"},
      {"data first", riff({{"data", data}, {"fmt ", format(1, 16)}}), "the sound comes before its format"},
      {"no data", riff({{"fmt ", format(1, 16)}}), "it holds no sound"},
  };
  for (const Case& c : cases) {
    try {
      decode_wav(c.bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.said) << c.what;
    }
  }
}

}  // namespace
}  // namespace trelk
