#pragma once
// A recording's picture files, encoded on threads of their own, so that a
// recording keeps the machine's pace, and written in order. Each is made
// straight at its name (write_new_file). At most kInFlight files wait or are
// being encoded or written: the next one waits for room. A file that fails
// ends the writing there: no later file is written. The failure is told by
// the add kInFlight + 1 files later, or by finish, so when it is told does
// not depend on the threads' timing.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace trelk {

class RecordedPictures {
 public:
  // The encoders: a fade makes a picture every retrace, faster than one
  // encoder keeps up with, and a machine held back by its pictures holds back
  // the sound's conversion too.
  static constexpr int kEncoders = 3;
  static constexpr int kInFlight = 2 * kEncoders;

  struct Failure {
    int file = 0;              // counted from 0, in the order added
    std::exception_ptr error;  // OutputFileError for a file that could not be written,
                               // or whatever else the encoder met
  };

  RecordedPictures();
  // Waits for the files added.
  ~RecordedPictures();
  RecordedPictures(const RecordedPictures&) = delete;
  RecordedPictures& operator=(const RecordedPictures&) = delete;

  // A width x height picture of 8-bit red, green and blue, written as a PNG
  // file; or `bytes` written as they are. Either is copied. Gives the
  // failure of a file added kInFlight + 1 files earlier or before, once.
  std::optional<Failure> add_picture(const std::filesystem::path& path, int width, int height,
                                     std::span<const std::uint8_t> rgb);
  std::optional<Failure> add_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  // Waits for every file added: the failure not told yet, if any.
  std::optional<Failure> finish();

 private:
  struct Job {
    std::filesystem::path path;
    int width = 0;  // 0: the bytes as they are
    int height = 0;
    std::vector<std::uint8_t>* bytes = nullptr;
    int file = 0;
  };
  static constexpr std::size_t kSlots = kInFlight + 1;

  std::optional<Failure> add(Job job, std::span<const std::uint8_t> bytes);
  std::optional<Failure> failure_up_to(int file);
  // An encoder's loop; `png` is its own.
  void encode_files(std::vector<std::uint8_t>& png);
  // Writes the job's file once the files before it are done.
  void write_in_turn(std::unique_lock<std::mutex>& lock, const Job& job, std::span<const std::uint8_t> bytes,
                     std::exception_ptr error);

  std::array<std::vector<std::uint8_t>, kSlots> slots_;    // the bytes of the files in flight
  std::array<std::vector<std::uint8_t>, kEncoders> pngs_;  // each encoder's
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  int added_ = 0;
  int done_ = 0;  // files written or skipped, in order
  std::optional<Failure> failure_;
  bool told_ = false;
  bool ending_ = false;
  std::array<std::thread, kEncoders> encoders_;  // the last member: they start once the others are made
};

}  // namespace trelk
