#pragma once
// Converts a stream of 16-bit mono samples from the machine's mixing rate to
// a device's or a file's rate, through libsamplerate. The same input in the
// same batches gives the same output, so a recording stays deterministic.
#include <samplerate.h>

#include <cstdint>
#include <span>
#include <vector>

namespace trelk {

class AudioResampler {
 public:
  // Throws std::runtime_error when the converter cannot be made.
  AudioResampler(double from_hz, double to_hz);
  ~AudioResampler();
  AudioResampler(const AudioResampler&) = delete;
  AudioResampler& operator=(const AudioResampler&) = delete;

  // Appends to `out` what `in` gives; the converter keeps a few samples back.
  void convert(std::span<const std::int16_t> in, std::vector<std::int16_t>& out);
  // The input has ended: appends what the converter kept back.
  void finish(std::vector<std::int16_t>& out);
  // From the next batch on, `speed` times as much input makes the same
  // output (1: the rates as made); the converter moves to it smoothly.
  void set_speed(double speed) { ratio_ = base_ratio_ / speed; }

  double to_hz() const { return to_hz_; }

 private:
  void run(bool end_of_input, std::vector<std::int16_t>& out);

  SRC_STATE* state_ = nullptr;
  double base_ratio_;
  double ratio_;
  double to_hz_;
  std::vector<float> in_;
  std::vector<float> converted_;
};

}  // namespace trelk
