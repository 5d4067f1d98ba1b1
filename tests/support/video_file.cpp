/*
 * Opens a media file with FFmpeg, decodes one stream of it frame by frame and hands each frame
 * with its time to a callback, which keeps what the caller asked for. video_facts reads the stream
 * parameters alone; video_pictures_at and first_sound_ms both go through decode, the first to the
 * end of the stream, the second until it has its answer. A file that cannot be opened gives an
 * empty result, not an exception. The FFmpeg objects sit in unique_ptrs with the deleters below,
 * so an early return releases them.
 */
#include "support/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace trelk::testing {

namespace {

// FFmpeg's free functions take the pointer's address to set it to null; here that is the deleter's
// own copy.
struct CloseInput {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct FreeCodec {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FreeFrame {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FreePacket {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using Input = std::unique_ptr<AVFormatContext, CloseInput>;

Input open_input(const std::filesystem::path& file) {
  AVFormatContext* input = nullptr;
  // On failure avformat_open_input leaves nothing to free, so ownership begins only after it.
  if (avformat_open_input(&input, file.c_str(), nullptr, nullptr) < 0) return nullptr;
  Input owned(input);
  if (avformat_find_stream_info(input, nullptr) < 0) return nullptr;
  return owned;
}

// Decodes every frame of the first stream of `type`, each with its time in
// ms, until `take` says stop; false when the stream cannot be decoded.
bool decode(AVFormatContext* input, AVMediaType type, const std::function<bool(const AVFrame&, double)>& take) {
  const int index = av_find_best_stream(input, type, -1, -1, nullptr, 0);
  if (index < 0) return false;
  const AVStream* stream = input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  // Without a decoder for the codec id `codec` is null; avcodec_open2 then fails and decode
  // returns false.
  std::unique_ptr<AVCodecContext, FreeCodec> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return false;
  decoder->pkt_timebase = stream->time_base;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;
  std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
  // One packet may give no frame or several, so the decoder is emptied after each. Its "needs more
  // input" and "end of stream" both end the loop with true; false means only that `take` said
  // stop.
  const auto drain = [&]() {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      // Time stamps count in units of the stream's time base: 50 at 1/100 s is 500 ms.
      const double ms = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base) * 1000;
      if (!take(*frame, ms)) return false;
    }
    return true;
  };
  while (av_read_frame(input, packet.get()) >= 0) {
    const bool ours = packet->stream_index == index;
    if (ours && avcodec_send_packet(decoder.get(), packet.get()) < 0) return false;
    av_packet_unref(packet.get());
    if (ours && !drain()) return true;
  }
  // A null packet tells the decoder that the input is over, so it gives out the frames it still
  // holds back.
  avcodec_send_packet(decoder.get(), nullptr);
  drain();
  return true;
}

RgbPicture rgb_of(const AVFrame& frame) {
  RgbPicture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
  // Both sizes are the same, so only the pixel format changes.
  SwsContext* convert =
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                     AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  std::uint8_t* planes[1] = {picture.rgb.data()};
  // Rows lie close together without padding: 320 pixels take 960 bytes.
  const int strides[1] = {frame.width * 3};
  sws_scale(convert, frame.data, frame.linesize, 0, frame.height, planes, strides);
  sws_freeContext(convert);
  return picture;
}

}  // namespace

VideoFacts video_facts(const std::filesystem::path& file) {
  VideoFacts facts;
  const Input input = open_input(file);
  if (!input) return facts;
  // The container's duration is in microseconds: 2,500,000 becomes 2500 ms.
  facts.duration_ms = input->duration * 1000 / AV_TIME_BASE;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters* p = input->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      facts.picture_codec = avcodec_get_name(p->codec_id);
      facts.width = p->width;
      facts.height = p->height;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      facts.sound_codec = avcodec_get_name(p->codec_id);
    }
  }
  return facts;
}

std::vector<RgbPicture> video_pictures_at(const std::filesystem::path& file, const std::vector<std::int64_t>& ms) {
  std::vector<RgbPicture> pictures(ms.size());
  const Input input = open_input(file);
  if (!input) return pictures;
  // The picture before the one that comes, and when it came: a GIF's decoder
  // gives each whole, laid over the one before.
  std::unique_ptr<AVFrame, FreeFrame> shown(av_frame_alloc());
  double shown_at = 0;
  std::vector<bool> done(ms.size());
  // Settles each open time before `until` with the frame now in `shown`. With frames at 0, 100 and
  // 200, the time 150 is settled when 200 arrives and gets the frame of 100; the time 200 itself
  // waits for the frame after.
  const auto take_shown = [&](double until) {
    for (std::size_t i = 0; i < ms.size(); ++i) {
      if (done[i] || static_cast<double>(ms[i]) >= until) continue;
      done[i] = true;
      // The format is -1 until a first frame is kept, so a time before that frame is done with an
      // empty picture.
      if (shown->format >= 0 && shown_at <= static_cast<double>(ms[i])) pictures[i] = rgb_of(*shown);
    }
  };
  decode(input.get(), AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double at) {
    // The old frame must serve its times before the new one replaces it.
    take_shown(at);
    av_frame_unref(shown.get());
    // A reference keeps the pixels alive after decode reuses its frame; the target must be
    // unreferenced first.
    av_frame_ref(shown.get(), &frame);
    shown_at = at;
    return true;
  });
  // The last frame has no successor, so it serves every time still open, even one past the end.
  take_shown(INFINITY);
  return pictures;
}

std::optional<double> first_sound_ms(const std::filesystem::path& file, int level) {
  const Input input = open_input(file);
  if (!input) return std::nullopt;
  std::optional<double> found;
  decode(input.get(), AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame, double at) {
    // Mono: the planar and the packed forms are the same.
    if (frame.format != AV_SAMPLE_FMT_FLTP && frame.format != AV_SAMPLE_FMT_FLT) return false;
    const auto* samples = reinterpret_cast<const float*>(frame.extended_data[0]);
    for (int i = 0; i < frame.nb_samples; ++i) {
      // `level` is on the 16-bit scale: a float sample of 0.5 counts as 16384.
      if (std::fabs(samples[i]) * 32768 >= static_cast<float>(level)) {
        // Sample 441 at 44100 Hz lies 10 ms after the frame's start.
        found = at + 1000.0 * i / frame.sample_rate;
        return false;
      }
    }
    return true;
  });
  return found;
}

}  // namespace trelk::testing
