#include "platform/dos.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/machine.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;

struct DosFixture : ::testing::Test {
  testing::TempDir dir;
  Machine machine{MachineConfig{dir.path(), {}, 512, {}}};
  Dos& dos = machine.dos();
};

TEST_F(DosFixture, NamesMatchWithoutRegardToCase) {
  dir.write("Gover.Pcx", {1, 2, 3});
  const DosResult f = dos.open("GOVER.PCX", OpenMode::kRead);
  ASSERT_TRUE(f.ok());
  std::array<std::uint8_t, 8> buf{};
  EXPECT_EQ(dos.read(static_cast<std::uint16_t>(f.value), buf).value, 3u);
  EXPECT_TRUE(dos.close(static_cast<std::uint16_t>(f.value)).ok());
  EXPECT_TRUE(dos.create("gover.pcx").ok());
  EXPECT_EQ(fs::file_size(dir / "Gover.Pcx"), 0u) << "create empties the existing file";
}

TEST_F(DosFixture, ErrorCodes) {
  EXPECT_EQ(dos.open("ABSENT.TXT", OpenMode::kRead).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.erase("ABSENT.TXT").error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.read(99, {}).error, dos_error::kInvalidHandle);
  for (const char* bad : {"../X", "A/B", "C:X", "..", "TOOLONGNAME.TXT", "A.B.C", "", "A.LONG"}) {
    EXPECT_EQ(dos.open(bad, OpenMode::kRead).error, dos_error::kPathNotFound) << bad;
    EXPECT_EQ(dos.create(bad).error, dos_error::kPathNotFound) << bad;
  }
  dir.write("RO.DAT", {1});
  fs::permissions(dir / "RO.DAT", fs::perms::owner_read);
  EXPECT_EQ(dos.open("RO.DAT", OpenMode::kReadWrite).error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.create("RO.DAT").error, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.open("RO.DAT", OpenMode::kRead).ok());
}

TEST_F(DosFixture, NeverFollowsALink) {
  dir.write("REAL.DAT", {7});
  fs::create_symlink(dir / "REAL.DAT", dir / "LINK.DAT");
  EXPECT_FALSE(dos.open("LINK.DAT", OpenMode::kRead).ok());
  EXPECT_FALSE(dos.create("LINK.DAT").ok());
  EXPECT_EQ(dir.read("REAL.DAT"), std::vector<std::uint8_t>{7});
}

TEST_F(DosFixture, OpensOnlyPlainFiles) {
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.DAT").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "SUB");
  for (const char* name : {"PIPE.DAT", "SUB"}) {
    for (const OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite}) {
      EXPECT_EQ(dos.open(name, mode).error, dos_error::kAccessDenied) << name << " mode " << static_cast<int>(mode);
    }
  }
}

TEST_F(DosFixture, SeekAndWrite) {
  const auto h = static_cast<std::uint16_t>(dos.create("NEW.DAT").value);
  const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  EXPECT_EQ(dos.write(h, bytes).value, 4u);
  EXPECT_EQ(dos.seek(h, -2, SeekOrigin::kCurrent).value, 2u);
  EXPECT_EQ(dos.seek(h, 10, SeekOrigin::kStart).value, 10u) << "beyond the end is allowed";
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(dos.read(h, buf).value, 0u);
  dos.close(h);
  EXPECT_TRUE(dos.replace("NEW.DAT", "OLD.DAT").ok());
  EXPECT_FALSE(dir.exists("NEW.DAT"));
  EXPECT_EQ(dir.read("OLD.DAT"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(DosFixture, VectorsThroughInt21) {
  Registers r;
  r.ax = 0x2508;
  r.ds = 0x1234;
  r.dx = 0x5678;
  machine.int86(0x21, r);
  r = {};
  r.ax = 0x3508;
  machine.int86(0x21, r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
}

}  // namespace
}  // namespace trelk
