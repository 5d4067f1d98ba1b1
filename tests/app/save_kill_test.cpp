// The save killed at a few hundred moments: before each of its DOS services
// in turn, and at moments spread over the whole of it. After each kill both
// files must be whole, each the old or the new one, and a new TRELK.CFG never
// stands beside the old TRELK.TOP.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/config_unit.h"
#include "platform/machine.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTimedKills = 200;
constexpr auto kNever = std::chrono::steady_clock::duration{-1};

// A DOS that kills its own process as its n-th file service begins.
class KillingDos : public Dos {
 public:
  KillingDos(Machine& machine, const fs::path& dir) : Dos(machine.cpu(), machine.text_screen(), dir, [] {}, {}) {}

  DosResult open(std::string_view name, OpenMode mode) override { return step(), Dos::open(name, mode); }
  DosResult create_beside(std::string_view target, std::string& name) override {
    return step(), Dos::create_beside(target, name);
  }
  DosResult read(std::uint16_t h, std::span<std::uint8_t> b) override { return step(), Dos::read(h, b); }
  DosResult write(std::uint16_t h, std::span<const std::uint8_t> b) override { return step(), Dos::write(h, b); }
  DosResult close(std::uint16_t h) override { return step(), Dos::close(h); }
  DosResult commit(std::uint16_t h) override { return step(), Dos::commit(h); }
  DosResult erase(std::string_view name) override { return step(), Dos::erase(name); }
  DosResult replace(std::span<const Move> moves) override { return step(), Dos::replace(moves); }

  int kill_at = 0;  // 0: never
  int services = 0;

 private:
  void step() {
    if (++services == kill_at) ::raise(SIGKILL);
  }
};

struct Pair {
  std::vector<std::uint8_t> cfg;
  std::vector<std::uint8_t> top;
};

class KilledSave {
 public:
  KilledSave() {
    write(old_);
    machine_ = std::make_unique<Machine>(MachineConfig{dir_.path(), {}, 512, {}});
    dos_ = std::make_unique<KillingDos>(*machine_, dir_.path());
    unit_ = std::make_unique<ConfigUnit>(*dos_);
    unit_->LoadSettings();
    unit_->settings.Score = 4242;
    unit_->table.rows[0].Score = 4242;
  }

  // Starts the save in a child and kills it `delay` after the save began
  // (never, for a delay below zero) or as its DOS service `kill_at` begins;
  // how long the save took when it ended.
  Clock::duration run(Clock::duration delay, int kill_at = 0) {
    dos_->kill_at = kill_at;
    dos_->services = 0;
    write(old_);
    int signal[2];
    EXPECT_EQ(::pipe(signal), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(signal[0]);
      const char mark = 1;
      if (::write(signal[1], &mark, 1) != 1) ::_exit(2);
      unit_->SaveSettings();
      const char services = static_cast<char>(dos_->services);
      if (::write(signal[1], &services, 1) != 1) ::_exit(2);
      ::_exit(0);
    }
    ::close(signal[1]);
    char mark = 0;
    EXPECT_EQ(::read(signal[0], &mark, 1), 1);
    const Clock::time_point began = Clock::now();
    if (delay >= Clock::duration::zero()) {
      while (Clock::now() - began < delay) {
      }
      ::kill(child, SIGKILL);
    }
    char services = 0;
    const bool ended = ::read(signal[0], &services, 1) == 1;
    const Clock::duration took = Clock::now() - began;
    if (ended) services_ = services;
    ::close(signal[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return ended ? took : Clock::duration::zero();
  }

  Pair on_disk() const { return {dir_.read("TRELK.CFG"), dir_.read("TRELK.TOP")}; }
  // The DOS services of the last save that ran to its end.
  int services() const { return services_; }
  const Pair& old_pair() const { return old_; }
  const Pair& new_pair() const { return new_; }

  // What a killed save left behind at its scratch names.
  void sweep() const {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "TRELK.CFG" && name != "TRELK.TOP") fs::remove(entry.path());
    }
  }

 private:
  void write(const Pair& pair) const {
    dir_.write("TRELK.CFG", pair.cfg);
    dir_.write("TRELK.TOP", pair.top);
  }
  static Pair new_files() {
    auto rows = testing::sample_rows();
    rows[0].score = 4242;
    return {testing::settings_bytes(4242), testing::table_bytes(rows)};
  }

  // Memory, where it is there: a flush costs nothing, so the kills are cheap
  // and fall on the save's own steps rather than inside the disk's waits.
  static fs::path fast_folder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  }

  testing::TempDir dir_{fast_folder()};
  Pair old_{testing::settings_bytes(750), testing::table_bytes(testing::sample_rows())};
  Pair new_ = new_files();
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<KillingDos> dos_;
  std::unique_ptr<ConfigUnit> unit_;
  int services_ = 0;
};

// Whole, each old or new, and never the new settings beside the old table.
void expect_whole(const KilledSave& save, const std::string& when, int& old_files, int& new_files) {
  const Pair got = save.on_disk();
  const bool cfg_old = got.cfg == save.old_pair().cfg;
  const bool top_old = got.top == save.old_pair().top;
  EXPECT_TRUE(cfg_old || got.cfg == save.new_pair().cfg) << "TRELK.CFG torn, " << when;
  EXPECT_TRUE(top_old || got.top == save.new_pair().top) << "TRELK.TOP torn, " << when;
  EXPECT_FALSE(!cfg_old && top_old) << "a new TRELK.CFG beside the old TRELK.TOP, " << when;
  old_files += cfg_old && top_old;
  new_files += !cfg_old && !top_old;
  save.sweep();
}

TEST(SaveUnderKill, EveryKillLeavesEachFileOldOrNewAndNeverANewSettingsFileBesideTheOldTable) {
  KilledSave save;
  Clock::duration longest{};
  for (int i = 0; i < 5; ++i) longest = std::max(longest, save.run(kNever));
  ASSERT_EQ(save.on_disk().cfg, save.new_pair().cfg) << "a save that is not killed writes both";
  ASSERT_EQ(save.on_disk().top, save.new_pair().top);
  save.sweep();

  const int services = save.services();
  ASSERT_GT(services, 5);

  int old_files = 0;
  int new_files = 0;
  for (int n = 1; n <= services; ++n) {
    save.run(kNever, n);
    expect_whole(save, "killed as DOS service " + std::to_string(n) + " began", old_files, new_files);
  }
  EXPECT_EQ(old_files, services) << "every service before the last leaves the old files, the last the new";
  for (int i = 0; i < kTimedKills && !HasFailure(); ++i) {
    // Spread over the whole save and a little past it.
    save.run(longest * i * 5 / (kTimedKills * 4));
    expect_whole(save, "kill " + std::to_string(i) + " of " + std::to_string(kTimedKills), old_files, new_files);
  }
  RecordProperty("kills_leaving_old_files", old_files);
  RecordProperty("kills_leaving_new_files", new_files);
}

}  // namespace
}  // namespace trelk
