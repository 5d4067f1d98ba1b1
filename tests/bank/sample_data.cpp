/*
 * Builds the codec tests' inputs from fixed seeds, so a failing row fails again with the same
 * bytes. Small generators make noise, word text, a synthetic picture and a far repeat, and the
 * sample table strings their results together with tiny and periodic edge cases. The generators
 * share no state, since each call seeds its own engine. The standard fixes the mt19937 sequence,
 * and reducing it with a plain remainder keeps the bytes equal across standard libraries, which
 * distributions would not.
 */
#include "sample_data.h"

#include <array>
#include <random>

namespace trelk::bank::testing {

std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random{seed};
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::vector<std::uint8_t> Text(std::size_t size, std::uint32_t seed) {
  constexpr std::array<const char*, 24> kWords = {"the",   "score",   "enters", "table", "of",    "five",
                                                  "best",  "scores",  "and",    "a",     "name",  "with",
                                                  "six",   "letters", "is",     "typed", "while", "music",
                                                  "plays", "over",    "stars",  "GAME",  "OVER",  "level"};
  std::mt19937 random{seed};
  std::string text;
  while (text.size() < size) {
    text += kWords[random() % kWords.size()];
    const unsigned r = random() % 16;
    text += r == 0 ? ".\r\n" : r == 1 ? ", " : " ";
  }
  // The loop stops at or past the size, so this usually cuts the last word or separator short.
  text.resize(size);
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Picture(std::size_t width, std::size_t height) {
  std::mt19937 random{7};
  std::vector<std::uint8_t> pixels(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      // The larger operand comes first because the type is unsigned and a negative difference
      // would wrap.
      const std::size_t dx = x > width / 2 ? x - width / 2 : width / 2 - x;
      const std::size_t dy = y > height / 2 ? y - height / 2 : height / 2 - y;
      std::uint8_t colour = static_cast<std::uint8_t>(16 + y / 8);
      if (dx * dx + dy * dy < 40 * 40) colour = static_cast<std::uint8_t>(100 + (dx + dy) / 6);
      // Drawn for every pixel, so about one in 23 loses its band or disc colour and breaks up the
      // runs.
      if (random() % 23 == 0) colour = static_cast<std::uint8_t>(random());
      pixels[y * width + x] = colour;
    }
  }
  return pixels;
}

std::vector<std::uint8_t> RepeatAt(std::size_t distance) {
  std::vector<std::uint8_t> bytes = RandomBytes(distance, static_cast<std::uint32_t>(distance));
  bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(distance / 2));
  return bytes;
}

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  samples.push_back({"empty", {}});
  samples.push_back({"one_byte", {0x41}});
  samples.push_back({"two_bytes", {0x00, 0xFF}});
  samples.push_back({"all_byte_values", {}});
  // 7 is odd, so 256 steps visit every byte value once; the second 256 bytes repeat the first.
  for (unsigned i = 0; i < 512; ++i) samples.back().bytes.push_back(static_cast<std::uint8_t>(i * 7));
  samples.push_back({"text", Text(20000, 1)});
  samples.push_back({"random", RandomBytes(9000, 2)});
  samples.push_back({"run_of_zeros", std::vector<std::uint8_t>(5000, 0)});
  samples.push_back({"run_of_pairs", {}});
  for (unsigned i = 0; i < 3000; ++i) samples.back().bytes.push_back(i % 2 ? 0xAB : 0xCD);
  samples.push_back({"picture", Picture(320, 200)});
  samples.push_back({"repeat_at_1024", RepeatAt(1024)});
  samples.push_back({"repeat_at_2048", RepeatAt(2048)});
  samples.push_back({"repeat_at_4096", RepeatAt(4096)});
  // 50000 bytes of text and 200 * 150 = 30000 pixels make 80000, past 65536.
  samples.push_back({"over_64k", Text(50000, 3)});
  const auto tail = Picture(200, 150);
  samples.back().bytes.insert(samples.back().bytes.end(), tail.begin(), tail.end());
  return samples;
}

}  // namespace trelk::bank::testing
