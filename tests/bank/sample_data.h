// Deterministic inputs for the codec tests: each kind of data the packer must handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelk::bank::testing {

struct Sample {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed);
std::vector<std::uint8_t> Text(std::size_t size, std::uint32_t seed);
// An 8-bit picture: bands, shapes and some noise, as in the game's pictures.
std::vector<std::uint8_t> Picture(std::size_t width, std::size_t height);
// Random bytes followed by a copy of themselves exactly `distance` bytes later.
std::vector<std::uint8_t> RepeatAt(std::size_t distance);

// empty, one byte, two bytes, text, binary, runs, window-limit repeats, over 64 KiB.
std::vector<Sample> Samples();

}  // namespace trelk::bank::testing
