#include "host/recorded_pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/recording.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

std::string name_of(int file) { return "f" + std::to_string(file); }

TEST(RecordedPictures, WritesFilesInOrderAndPicturesAsPng) {
  TempDir dir;
  std::vector<std::uint8_t> rgb(4 * 2 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 10);
  {
    RecordedPictures pictures;
    for (int file = 0; file < 10; ++file) {
      const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file), static_cast<std::uint8_t>(file));
      const auto told = file % 2 == 0 ? pictures.add_file(dir / name_of(file), bytes)
                                      : pictures.add_picture(dir / name_of(file), 4, 2, rgb);
      EXPECT_FALSE(told) << file;
    }
    EXPECT_FALSE(pictures.finish());
  }
  for (int file = 0; file < 10; ++file) {
    if (file % 2 == 0) {
      EXPECT_EQ(dir.read(name_of(file)), std::vector<std::uint8_t>(file, file)) << file;
      continue;
    }
    const auto png = testing::read_png(dir / name_of(file));
    ASSERT_EQ(png.width, 4);
    ASSERT_EQ(png.height, 2);
    EXPECT_EQ(png.at(3, 1)[2], rgb[(1 * 4 + 3) * 3 + 2]) << file;
  }
}

// A folder at a file's name fails that file: the files after it are not
// written, though the encoders may have made them first (a picture takes
// longer than a plain file), and the failure is told by the same call
// whatever the threads did, whether the caller adds at once or the encoders
// keep up with each file.
TEST(RecordedPictures, AFailedFileEndsTheWritingAndIsToldOnceAtAFixedCall) {
  constexpr int kFiles = 2 * RecordedPictures::kInFlight + 4;
  const std::vector<std::uint8_t> rgb(320 * 200 * 3, 7);
  for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(5)})
    for (const int failing : {0, 3, kFiles - RecordedPictures::kInFlight - 2, kFiles - 1}) {
      TempDir dir;
      std::filesystem::create_directory(dir / name_of(failing));
      RecordedPictures pictures;
      std::vector<int> told_at;
      for (int file = 0; file < kFiles; ++file) {
        const auto told = file % 3 == 0 ? pictures.add_picture(dir / name_of(file), 320, 200, rgb)
                                        : pictures.add_file(dir / name_of(file), {{1, 2, 3}});
        if (told) {
          told_at.push_back(file);
          EXPECT_EQ(told->file, failing);
          EXPECT_THROW(std::rethrow_exception(told->error), std::runtime_error);
        }
        std::this_thread::sleep_for(pause);
      }
      const auto last = pictures.finish();
      if (last) told_at.push_back(kFiles);
      const int told_by = failing + RecordedPictures::kInFlight + 1;
      EXPECT_EQ(told_at, std::vector<int>{std::min(told_by, kFiles)}) << "failing " << failing;
      EXPECT_FALSE(pictures.finish()) << "told once";
      for (int file = 0; file < kFiles; ++file) {
        if (file == failing) continue;
        EXPECT_EQ(dir.exists(name_of(file)), file < failing) << "failing " << failing << ", file " << file;
      }
    }
}

}  // namespace
}  // namespace trelk
