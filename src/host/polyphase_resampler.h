#pragma once
// Converts 16-bit mono samples from the machine's mixing rate to a sound
// device's, through a windowed-sinc filter kept as a table of kPhases
// phases, each phase's taps a weighted sum of the two nearest rows. Cheap
// enough to run in a window that waits (a few dozen multiply-adds a sample),
// band-limited to 0.45 of the lower rate, its images and aliases 80 dB down.
// The same input in the same batches gives the same output.
#include <cstdint>
#include <span>
#include <vector>

namespace trelk {

class PolyphaseResampler {
 public:
  static constexpr int kPhases = 256;
  static constexpr double kStopbandDb = 80;

  PolyphaseResampler(double from_hz, double to_hz);

  // Appends to `out` what `in` gives; the filter's reach of input stays back.
  void convert(std::span<const std::int16_t> in, std::vector<std::int16_t>& out);
  // From the next batch on, `speed` times as much input makes the same
  // output (1: the rates as made).
  void set_speed(double speed);

  double to_hz() const { return to_hz_; }
  int taps() const { return taps_; }

 private:
  static constexpr int kFractionBits = 32;

  double from_hz_;
  double to_hz_;
  int taps_;                    // of each phase, in input samples
  std::vector<float> rows_;     // kPhases + 1 rows of taps_
  std::vector<float> held_;     // the input from the next output's first tap on (or skip_ before it)
  std::uint64_t step_;          // input samples an output, kFractionBits of fraction
  std::uint32_t fraction_ = 0;  // of the next output's place past its first tap's
  std::size_t skip_ = 0;        // input samples to pass before the next output's first tap
};

}  // namespace trelk
