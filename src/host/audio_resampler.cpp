/*
 * Streams samples through one libsamplerate state: a batch becomes floats, is converted into a
 * scratch buffer, and is appended to the caller's vector as 16-bit samples. The state carries
 * filter history from batch to batch, so batches must come in order, with finish last.
 */
#include "host/audio_resampler.h"

#include <stdexcept>
#include <string>

namespace trelk {

namespace {
// Band-limited and quick enough to keep a recording far ahead of real time.
constexpr int kConverter = SRC_SINC_FASTEST;
// Keeps the scratch buffer non-empty when finish runs without input, so the held-back tail has
// somewhere to go.
constexpr std::size_t kOutputSlack = 64;
}  // namespace

AudioResampler::AudioResampler(double from_hz, double to_hz)
    : base_ratio_(to_hz / from_hz), ratio_(base_ratio_), to_hz_(to_hz) {
  int error = 0;
  state_ = src_new(kConverter, 1, &error);
  if (state_ == nullptr) throw std::runtime_error(std::string("cannot convert the sound: ") + src_strerror(error));
}

AudioResampler::~AudioResampler() { src_delete(state_); }

void AudioResampler::convert(std::span<const std::int16_t> in, std::vector<std::int16_t>& out) {
  if (in.empty()) return;
  in_.resize(in.size());
  src_short_to_float_array(in.data(), in_.data(), static_cast<int>(in.size()));
  run(false, out);
}

void AudioResampler::finish(std::vector<std::int16_t>& out) {
  in_.clear();
  run(true, out);
}

void AudioResampler::run(bool end_of_input, std::vector<std::int16_t>& out) {
  // Only an estimate: if the output needs more room, the loop below makes another pass and nothing
  // is lost.
  converted_.resize(static_cast<std::size_t>(static_cast<double>(in_.size()) * ratio_) + kOutputSlack);
  SRC_DATA data{};
  data.src_ratio = ratio_;
  data.end_of_input = end_of_input ? 1 : 0;
  std::size_t taken = 0;
  for (;;) {
    data.data_in = in_.data() + taken;
    data.input_frames = static_cast<long>(in_.size() - taken);
    data.data_out = converted_.data();
    data.output_frames = static_cast<long>(converted_.size());
    if (const int error = src_process(state_, &data); error != 0) {
      throw std::runtime_error(std::string("cannot convert the sound: ") + src_strerror(error));
    }
    taken += static_cast<std::size_t>(data.input_frames_used);
    const auto made = static_cast<std::size_t>(data.output_frames_gen);
    const std::size_t had = out.size();
    out.resize(had + made);
    src_float_to_short_array(converted_.data(), out.data() + had, static_cast<int>(made));
    // Used-up input is not enough to stop, as the converter may still have output pending; a pass
    // must also make nothing.
    if (made == 0 && taken == in_.size()) return;
  }
}

}  // namespace trelk
