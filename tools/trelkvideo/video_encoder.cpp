/*
 * Encodes pictures and sound into an MP4, WebM or GIF file held in memory, using the FFmpeg
 * libraries. VideoEncoder passes its calls on to Libraries, which owns the FFmpeg objects. Its
 * constructor picks encoders from the table in container(), opens them, makes the streams and
 * writes the header. After that add_picture and add_sound convert their input and send it to an
 * encoder, and drain moves finished packets to the muxer, which writes into MemoryFile. finish
 * empties the encoders, writes the trailer and moves the bytes out, so it comes last and once.
 */
#include "video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include "gif_palette.h"
#include "system/failure.h"

namespace trelk::video {

namespace {

// The encoders of a format, the first the libraries have, each with its
// settings: near-lossless pictures, as pixel art shows every loss.
struct Encoder {
  const char* name;
  const char* shown;  // in messages
  std::vector<std::pair<const char*, const char*>> options;
};

struct Container {
  const char* muxer;
  std::vector<Encoder> video;
  std::vector<Encoder> sound;
  int time_base;  // of the pictures, per second
  // GIF counts in hundredths of a second but moves in steps of 20 ms, which is 2 units of its
  // time_base.
  int step_ms;    // the pictures' times are whole multiples of this
};

// The map is static, so the reference to a Container and the pointers to its Encoders stay good
// for the whole run; Libraries keeps both.
const Container& container(VideoFormat format) {
  static const std::map<VideoFormat, Container> kContainers{
      {VideoFormat::kMp4,
       {"mp4",
        {{"libx264", "H.264", {{"preset", "fast"}, {"crf", "14"}}},
         {"mpeg4", "MPEG-4 part 2", {{"flags", "+qscale"}, {"global_quality", "236"}}}},
        {{"aac", "AAC", {{"b", "160k"}}}},
        1000,
        1}},
      {VideoFormat::kWebm,
       {"webm",
        {{"libvpx-vp9",
          "VP9",
          {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "16"}, {"b", "0"}}},
         {"libvpx", "VP8", {{"deadline", "good"}, {"cpu-used", "4"}, {"crf", "6"}, {"b", "8M"}}}},
        {{"libopus", "Opus", {{"b", "128k"}}}, {"libvorbis", "Vorbis", {{"q", "6"}}}},
        1000,
        1}},
      {VideoFormat::kGif, {"gif", {{"gif", "GIF", {}}}, {}, 100, 20}},
  };
  return kContainers.at(format);
}

[[noreturn]] void fail(const std::string& what, int code) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  throw Failure(kExitFailed, what + ": " + reason);
}

// FFmpeg reports errors as negative numbers. Zero and above may be a count, so results such as a
// number of samples go through here too.
void check(int code, const std::string& what) {
  if (code < 0) fail(what, code);
}

// Hands the pointer back when it is not null, so that an allocating call can stand directly inside
// a unique_ptr.
template <typename T>
T* made(T* p, const char* what) {
  if (p == nullptr) throw Failure(kExitFailed, std::string("the FFmpeg libraries could not make ") + what);
  return p;
}

// The table's order is the order of preference. The entry is returned with the codec because its
// settings and its name for messages are needed later. With none found, the message lists the
// choices, as in "H.264 or MPEG-4 part 2".
std::pair<const AVCodec*, const Encoder*> first_there(const std::vector<Encoder>& encoders, const char* what) {
  for (const Encoder& e : encoders) {
    if (const AVCodec* codec = avcodec_find_encoder_by_name(e.name)) return {codec, &e};
  }
  std::string names;
  for (const Encoder& e : encoders) names += (names.empty() ? "" : " or ") + std::string(e.shown);
  throw Failure(kExitFailed, std::string("the FFmpeg libraries here have no ") + what + " encoder for " + names);
}

// Deleters for unique_ptr. Several FFmpeg functions take the address of a pointer so that they can
// null it; here that is the deleter's own copy.
struct FreeFormat {
  void operator()(AVFormatContext* f) const { avformat_free_context(f); }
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
struct FreeScaler {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct FreeResampler {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FreeFifo {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct FreeIo {
  void operator()(AVIOContext* io) const {
    // The buffer is freed through the context, as FFmpeg may have replaced the one first given,
    // and avio_context_free leaves it alone.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

// The file as the muxer writes it, seeks included (MP4 goes back to sizes).
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  // Where the next write goes. A seek may put it beyond the end, and the next write then fills the
  // gap with zeros.
  std::size_t at = 0;

  // Writes over what is there and grows the vector only past its end: with 100 bytes and `at` 40,
  // a write of 8 replaces bytes 40 to 47 and the size stays 100.
  static int write(void* opaque, std::uint8_t* data, int size) {
    auto& file = *static_cast<MemoryFile*>(opaque);
    const std::size_t end = file.at + static_cast<std::size_t>(size);
    if (end > file.bytes.size()) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.at, data, static_cast<std::size_t>(size));
    file.at = end;
    return size;
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(opaque);
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    // This is a question about the size, not a move, so `at` stays.
    if (whence == AVSEEK_SIZE) return size;
    const std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(file.at) : whence == SEEK_END ? size : 0;
    if (base + offset < 0) return AVERROR(EINVAL);
    file.at = static_cast<std::size_t>(base + offset);
    return base + offset;
  }
};

constexpr int kIoBufferBytes = 1 << 16;

// The caller frees the result. Without options, as for GIF, it stays null, which FFmpeg takes as
// an empty dictionary.
AVDictionary* options_of(const Encoder& encoder) {
  AVDictionary* options = nullptr;
  for (const auto& [key, value] : encoder.options) av_dict_set(&options, key, value, 0);
  return options;
}

void open_codec(AVCodecContext* context, const AVCodec* codec, const Encoder& encoder) {
  AVDictionary* options = options_of(encoder);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed after the
  // call and before check can throw.
  const int opened = avcodec_open2(context, codec, &options);
  av_dict_free(&options);
  check(opened, std::string("the ") + encoder.shown + " encoder refused its settings");
}

// The rate the sound is encoded at: its own where the encoder takes it, else
// the highest the encoder takes (Opus: 48,000 Hz).
int encoded_rate(const AVCodec* codec, int rate) {
  // Without a list the encoder names no limit; a list ends with 0. When the result differs from
  // `rate`, the resampler made in open_sound bridges the two.
  if (codec->supported_samplerates == nullptr) return rate;
  int highest = 0;
  for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
    if (*r == rate) return rate;
    highest = std::max(highest, *r);
  }
  return highest;
}

// Full colour at every pixel where the encoder takes it: pixel art has colour
// edges at every pixel, which quarter-size colour planes blur.
AVPixelFormat yuv_form(const AVCodec* codec) {
  for (const AVPixelFormat* f = codec->pix_fmts; f != nullptr && *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == AV_PIX_FMT_YUV444P) return *f;
  }
  return AV_PIX_FMT_YUV420P;
}

}  // namespace

std::optional<VideoFormat> format_of(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Lower case makes ".MP4" and ".mp4" the same. The parameter is an unsigned char because tolower
  // is not defined for negative values other than EOF.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::map<std::string, VideoFormat> kExtensions{{".mp4", VideoFormat::kMp4},
                                                              {".webm", VideoFormat::kWebm},
                                                              {".gif", VideoFormat::kGif}};
  const auto found = kExtensions.find(extension);
  if (found == kExtensions.end()) return std::nullopt;
  return found->second;
}

// The order of the members matters: they are destroyed from last to first, so the muxer goes
// before the io it points to, and the io before the file it writes to. The two streams belong to
// the muxer and are not freed here.
struct VideoEncoder::Libraries {
  const Container& form;
  MemoryFile file;
  std::unique_ptr<AVIOContext, FreeIo> io;
  std::unique_ptr<AVFormatContext, FreeFormat> muxer;
  std::unique_ptr<AVPacket, FreePacket> packet{made(av_packet_alloc(), "a packet")};
  bool open_file = false;  // the header written, the trailer not yet

  const Encoder* video_encoder = nullptr;
  std::unique_ptr<AVCodecContext, FreeCodec> video;
  AVStream* video_stream = nullptr;
  std::unique_ptr<AVFrame, FreeFrame> picture{made(av_frame_alloc(), "a frame")};
  std::unique_ptr<SwsContext, FreeScaler> to_yuv;
  GifPalette palette;
  std::vector<std::uint8_t> indices;
  std::map<std::int64_t, std::int64_t> durations;  // of the pictures in the encoder, by time
  // The end of the last picture sent, in units of form.time_base. No picture may begin before it,
  // so the times the encoder sees always rise.
  std::int64_t shown_until = 0;
  std::int64_t last_shown = 0;  // how long the last picture is shown

  const Encoder* sound_encoder = nullptr;
  std::unique_ptr<AVCodecContext, FreeCodec> sound;
  AVStream* sound_stream = nullptr;
  std::unique_ptr<AVFrame, FreeFrame> block{made(av_frame_alloc(), "a frame")};
  std::unique_ptr<SwrContext, FreeResampler> resampler;
  // Samples already in the encoder's format and rate, kept until they fill a block.
  std::unique_ptr<AVAudioFifo, FreeFifo> waiting;
  std::vector<std::uint8_t> converted;
  // Samples sent so far, which is also the next block's time in units of 1 / sample_rate.
  std::int64_t samples_out = 0;

  Libraries(VideoFormat format, int width, int height, int sound_rate, std::span<const std::uint32_t> gif_colours)
      : form(container(format)), palette(gif_colours) {
    AVFormatContext* m = nullptr;
    check(avformat_alloc_output_context2(&m, nullptr, form.muxer, nullptr), "no muxer for the format");
    muxer.reset(m);
    auto* buffer = static_cast<std::uint8_t*>(made(av_malloc(kIoBufferBytes), "a buffer"));
    // The address of `file` is stored in the context, so this object must stay where it is and
    // cannot be copied. Until the context exists nothing owns the buffer, hence the av_free by
    // hand on failure.
    io.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, &file, nullptr, &MemoryFile::write, &MemoryFile::seek));
    if (!io) {
      av_free(buffer);
      throw Failure(kExitFailed, "the FFmpeg libraries could not make an output");
    }
    muxer->pb = io.get();
    // Tells libavformat that the caller closes this output.
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    open_video(width, height);
    // GIF has no sound encoders in the table, so its sound is left out without an error. `sound`
    // stays null, and add_sound and finish test for that.
    if (sound_rate > 0 && !form.sound.empty()) open_sound(sound_rate);
    // The streams must exist before this call. The muxer may change their time bases in it, which
    // is why drain rescales each packet.
    check(avformat_write_header(muxer.get(), nullptr), "the file's header could not be written");
    open_file = true;
  }

  // A file left unfinished is ended all the same: the GIF muxer frees the
  // picture it holds back only there.
  ~Libraries() {
    if (open_file) av_write_trailer(muxer.get());
  }
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;

  AVCodecContext* new_context(const AVCodec* codec) {
    AVCodecContext* c = made(avcodec_alloc_context3(codec), "an encoder");
    // Such formats keep the encoder's header data once in the file's header instead of in the
    // packets. The encoder must know this before it is opened.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return c;
  }

  AVStream* new_stream(AVCodecContext* context) {
    AVStream* stream = made(avformat_new_stream(muxer.get(), nullptr), "a stream");
    // The encoder must be open by now, since its header data, which is copied here, may be made
    // only on opening.
    check(avcodec_parameters_from_context(stream->codecpar, context), "the stream's parameters");
    stream->time_base = context->time_base;
    return stream;
  }

  void open_video(int width, int height) {
    const auto [codec, encoder] = first_there(form.video, "picture");
    video_encoder = encoder;
    video.reset(new_context(codec));
    video->width = width;
    video->height = height;
    video->time_base = AVRational{1, form.time_base};
    video->framerate = AVRational{70, 1};
    video->sample_aspect_ratio = AVRational{1, 1};
    const bool gif = codec->id == AV_CODEC_ID_GIF;
    video->pix_fmt = gif ? AV_PIX_FMT_PAL8 : yuv_form(codec);
    // swscale's matrix for YUV, said in the stream so that players undo it.
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_range = AVCOL_RANGE_MPEG;
    open_codec(video.get(), codec, *encoder);
    video_stream = new_stream(video.get());
    // av_frame_get_buffer works out the memory from format and size, so these come first. For PAL8
    // it makes a plane of indices and a second one for the palette.
    picture->format = video->pix_fmt;
    picture->width = width;
    picture->height = height;
    check(av_frame_get_buffer(picture.get(), 0), "a picture's memory");
    // `to_yuv` stays null for GIF, and add_picture chooses its way by that. Both sizes are the
    // same, so only the colours are converted.
    if (!gif) {
      to_yuv.reset(made(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, video->pix_fmt,
                                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr),
                        "a colour converter"));
    }
  }

  void open_sound(int rate) {
    const auto [codec, encoder] = first_there(form.sound, "sound");
    sound_encoder = encoder;
    sound.reset(new_context(codec));
    sound->sample_rate = encoded_rate(codec, rate);
    // The resampler turns the 16-bit input into whatever is chosen here, so the first format the
    // encoder lists will do.
    sound->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    sound->time_base = AVRational{1, sound->sample_rate};
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    check(av_channel_layout_copy(&sound->ch_layout, &mono), "the sound's channels");
    open_codec(sound.get(), codec, *encoder);
    sound_stream = new_stream(sound.get());
    SwrContext* r = nullptr;
    check(swr_alloc_set_opts2(&r, &mono, sound->sample_fmt, sound->sample_rate, &mono, AV_SAMPLE_FMT_S16, rate, 0,
                              nullptr),
          "a sound converter");
    resampler.reset(r);
    check(swr_init(resampler.get()), "the sound converter");
    // The size is only a start: av_audio_fifo_write enlarges the queue when it is full.
    waiting.reset(made(av_audio_fifo_alloc(sound->sample_fmt, 1, 1 << 14), "a sound queue"));
    // A frame_size of 0 means that the encoder sets no block length. encode_blocks must use the
    // same 1024, as the block's memory is made for this many samples.
    const int block_samples = sound->frame_size > 0 ? sound->frame_size : 1024;
    block->format = sound->sample_fmt;
    block->sample_rate = sound->sample_rate;
    block->nb_samples = block_samples;
    check(av_channel_layout_copy(&block->ch_layout, &mono), "the sound's channels");
    check(av_frame_get_buffer(block.get(), 0), "a sound block's memory");
  }

  // The picture time of `ms`, on the format's steps.
  std::int64_t time_of(std::int64_t ms) const {
    // Rounds to the nearest step. For GIF 50 ms gives (50 + 10) / 20 = 3 steps, so 60 ms or 6
    // hundredths; for MP4 and WebM the result is the ms themselves.
    const std::int64_t steps = (ms + form.step_ms / 2) / form.step_ms;
    return steps * form.step_ms * form.time_base / 1000;
  }

  void fill_palette(std::span<const std::uint8_t> rgb) {
    indices.resize(std::size_t(picture->width) * std::size_t(picture->height));
    palette.index(rgb, picture->width, indices);
    // FFmpeg may pad its rows, so linesize can exceed the width while `indices` has no gaps. One
    // copy of the whole picture would then slant it.
    for (int y = 0; y < picture->height; ++y) {
      std::copy_n(indices.begin() + std::ptrdiff_t{y} * picture->width, picture->width,
                  picture->data[0] + std::ptrdiff_t{y} * picture->linesize[0]);
    }
    std::ranges::copy(palette.colours(), reinterpret_cast<std::uint32_t*>(picture->data[1]));
  }

  // `rgb` holds three bytes a pixel with no gap between rows.
  void add_picture(std::int64_t from_ms, std::int64_t to_ms, std::span<const std::uint8_t> rgb) {
    const std::int64_t from = std::max(time_of(from_ms), shown_until);
    const std::int64_t to = time_of(to_ms);
    // A picture too short for the format's steps is dropped. In a GIF, pictures from 0 to 14, 14
    // to 28 and 28 to 43 ms become 0 to 2, 2 to 2 and 2 to 4 hundredths, so the second is left out
    // and the third follows the first directly.
    if (to <= from) return;
    // The encoder may still hold the memory of the picture sent before. The frame then gets memory
    // of its own, so that new pixels do not change that picture.
    check(av_frame_make_writable(picture.get()), "a picture's memory");
    if (to_yuv) {
      const std::uint8_t* planes[1] = {rgb.data()};
      const int strides[1] = {picture->width * 3};
      sws_scale(to_yuv.get(), planes, strides, 0, picture->height, picture->data, picture->linesize);
    } else {
      fill_palette(rgb);
    }
    picture->pts = from;
    // The key is the time the packet will carry as its pts. Packets can come out later and in
    // another order, so drain looks the duration up by it.
    durations[from] = to - from;
    last_shown = to - from;
    shown_until = to;
    check(avcodec_send_frame(video.get(), picture.get()), std::string("the ") + video_encoder->shown + " encoder");
    drain(video.get(), video_stream, video_encoder);
  }

  void add_sound(std::span<const std::int16_t> samples) {
    if (!sound) return;
    const auto* in = reinterpret_cast<const std::uint8_t*>(samples.data());
    convert(&in, static_cast<int>(samples.size()));
    // What does not fill a block stays in `waiting` for the next call or for finish.
    encode_blocks(false);
  }

  // Null and 0 make the resampler give out the samples it has held back, as finish needs.
  void convert(const std::uint8_t** in, int count) {
    // This is an upper bound that counts samples still held inside the resampler; swr_convert
    // returns how many really came.
    const int room = swr_get_out_samples(resampler.get(), count);
    check(room, "the sound converter");
    converted.resize(std::size_t(room) * std::size_t(av_get_bytes_per_sample(sound->sample_fmt)));
    std::uint8_t* out = converted.data();
    const int made_samples = swr_convert(resampler.get(), &out, room, in, count);
    check(made_samples, "the sound converter");
    // Mono has one plane whether the sample format is planar or packed.
    void* planes[1] = {out};
    check(av_audio_fifo_write(waiting.get(), planes, made_samples), "the sound queue");
  }

  // Whole blocks to the encoder; at the end the rest too.
  void encode_blocks(bool last) {
    const int size = sound->frame_size > 0 ? sound->frame_size : 1024;
    // With blocks of 1024 and 2500 samples waiting, two blocks go out and 452 samples stay. With
    // `last` they go too, as a short block, which is allowed only at the very end.
    while (av_audio_fifo_size(waiting.get()) >= size || (last && av_audio_fifo_size(waiting.get()) > 0)) {
      check(av_frame_make_writable(block.get()), "a sound block's memory");
      block->nb_samples = std::min(size, av_audio_fifo_size(waiting.get()));
      check(av_audio_fifo_read(waiting.get(), reinterpret_cast<void**>(block->data), block->nb_samples),
            "the sound queue");
      block->pts = samples_out;
      samples_out += block->nb_samples;
      check(avcodec_send_frame(sound.get(), block.get()), std::string("the ") + sound_encoder->shown + " encoder");
      drain(sound.get(), sound_stream, sound_encoder);
    }
  }

  void drain(AVCodecContext* context, AVStream* stream, const Encoder* encoder) {
    for (;;) {
      const int got = avcodec_receive_packet(context, packet.get());
      // EAGAIN means that the encoder wants more input first, and EOF that it is empty after the
      // end was announced. As this loop follows each send, the encoder has room for the next one.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      check(got, std::string("the ") + encoder->shown + " encoder");
      if (context == video.get()) {
        // Every picture keeps its own time, the last one too.
        if (const auto d = durations.find(packet->pts); d != durations.end()) {
          packet->duration = d->second;
          durations.erase(d);
        }
      }
      // Comes after the lookup, which needs the pts in the encoder's units, and converts the
      // duration set there along with the times.
      av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes the packet's data and leaves it blank, so one packet serves every round.
      // It may hold packets back to put pictures and sound in order of time.
      check(av_interleaved_write_frame(muxer.get(), packet.get()), "the file could not be written");
    }
  }

  std::vector<std::uint8_t> finish() {
    // A null frame announces the end, and the encoder then gives out the pictures it was holding.
    check(avcodec_send_frame(video.get(), nullptr), std::string("the ") + video_encoder->shown + " encoder");
    drain(video.get(), video_stream, video_encoder);
    if (sound) {
      // The order follows the samples' path: first the resampler's rest into the queue, then the
      // queue into the encoder, then the encoder's own rest into the file.
      convert(nullptr, 0);
      encode_blocks(true);
      check(avcodec_send_frame(sound.get(), nullptr), std::string("the ") + sound_encoder->shown + " encoder");
      drain(sound.get(), sound_stream, sound_encoder);
    }
    // The GIF muxer holds the last picture for as long as the one before
    // unless told.
    if (form.time_base == 100 && last_shown > 0) {
      // Both are in hundredths of a second. It must be set before the trailer, as the held picture
      // is written there.
      check(av_opt_set_int(muxer->priv_data, "final_delay", last_shown, 0), "the last picture's time");
    }
    // Cleared first, so that a failure in the trailer does not make the destructor write it again.
    open_file = false;
    check(av_write_trailer(muxer.get()), "the file's end could not be written");
    // Bytes may still sit in the io's buffer, and they must reach `file` before its vector is
    // moved out.
    avio_flush(io.get());
    return std::move(file.bytes);
  }
};

VideoEncoder::VideoEncoder(VideoFormat format, int width, int height, int sound_rate,
                           std::span<const std::uint32_t> gif_colours)
    : av_(std::make_unique<Libraries>(format, width, height, sound_rate, gif_colours)) {}

VideoEncoder::~VideoEncoder() = default;

// Gives for example "H.264 and AAC", or the picture encoder alone when no sound was opened.
std::string VideoEncoder::codecs() const {
  std::string names = av_->video_encoder->shown;
  if (av_->sound_encoder != nullptr) names += std::string(" and ") + av_->sound_encoder->shown;
  return names;
}

void VideoEncoder::add_picture(std::int64_t from_ms, std::int64_t to_ms, std::span<const std::uint8_t> rgb) {
  av_->add_picture(from_ms, to_ms, rgb);
}

void VideoEncoder::add_sound(std::span<const std::int16_t> samples) { av_->add_sound(samples); }

std::vector<std::uint8_t> VideoEncoder::finish() { return av_->finish(); }

}  // namespace trelk::video
