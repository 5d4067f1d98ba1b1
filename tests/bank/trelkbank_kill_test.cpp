// trelkbank replace killed at moments spread over its whole run: the bank is
// always the old one or the new one, whole, never a mixture or a part.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank_format.h"
#include "sample_data.h"
#include "support/bank_builder.h"
#include "support/temp_dir.h"

namespace trelk::bank {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 60;
constexpr std::size_t kCopiedMembers = 24;
constexpr std::size_t kCopiedBytes = 256 * 1024;

// Memory, where it is there, so that the kills fall on the tool's own steps
// rather than inside the disk's waits.
fs::path FastFolder() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A bank whose members the edit copies as they stand: their packed data are
// never unpacked, so random bytes serve, and the copy takes a while.
Bytes LargeBank(const Bytes& picture_member) {
  Bytes bank;
  for (std::size_t m = 0; m < kCopiedMembers; ++m) {
    const auto entry = SerializeBankEntry(
        MakeBankEntry("M" + std::to_string(m) + ".DAT", static_cast<std::int32_t>(kCopiedBytes), 1 << 20));
    bank.insert(bank.end(), entry.begin(), entry.end());
    const Bytes data = testing::RandomBytes(kCopiedBytes, static_cast<std::uint32_t>(m));
    bank.insert(bank.end(), data.begin(), data.end());
    if (m == kCopiedMembers / 2) bank.insert(bank.end(), picture_member.begin(), picture_member.end());
  }
  return bank;
}

// Runs `trelkbank ARGS` in `dir` and kills it `delay` after it was started,
// unless it ended before; how long it ran when it was not killed.
Clock::duration RunAndKill(const fs::path& dir, const std::vector<std::string>& args, Clock::duration delay) {
  const std::string tool = TRELK_BIN_DIR "/trelkbank";
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point began = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (delay >= Clock::duration::zero() && Clock::now() - began >= delay) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return Clock::duration::zero();
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return Clock::now() - began;
}

TEST(TrelkbankKilled, ReplaceLeavesTheOldBankOrTheNewWhole) {
  const trelk::testing::TempDir dir{FastFolder()};
  dir.write("new.pcx", testing::Picture(200, 320));
  const Bytes old_bank = LargeBank(trelk::testing::bank_bytes({{"GOVER.PCX", testing::Picture(320, 200)}}));
  const std::vector<std::string> replace{"replace", "trelk.-0", "gover.pcx", "new.pcx"};
  dir.write("trelk.-0", old_bank);
  const Clock::duration whole = RunAndKill(dir.path(), replace, Clock::duration{-1});
  const Bytes new_bank = dir.read("trelk.-0");
  const trelk::testing::BankScan scan = trelk::testing::ScanBank(new_bank);
  ASSERT_EQ(scan.defect, "");
  ASSERT_EQ(scan.members.size(), kCopiedMembers + 1);
  ASSERT_NE(new_bank, old_bank);

  int olds = 0;
  for (int k = 0; k <= kKills; ++k) {
    dir.write("trelk.-0", old_bank);
    RunAndKill(dir.path(), replace, whole * k / kKills);
    const Bytes bank = dir.read("trelk.-0");
    EXPECT_TRUE(bank == old_bank || bank == new_bank)
        << "killed at " << k << "/" << kKills << ": " << bank.size() << " bytes";
    olds += bank == old_bank ? 1 : 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "trelk.-0" && name != "new.pcx") fs::remove(entry.path());
    }
  }
  RecordProperty("killed_before_the_move", olds);
}

}  // namespace
}  // namespace trelk::bank
