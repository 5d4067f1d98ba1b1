// Host CPU per second of the whole program while it waits, in real time
// (--headless --realtime) on the demo folder, with the 54 Hz timer and the
// sound card's block interrupts running the music:
//   entry: the name entry's poll of the tick counter and the BIOS buffer;
//   table: the final wait's 1 ms passes on the table display.
// Each figure is the difference of two runs that end the wait at two times
// (Ctrl-Break in the entry, Esc on the table), so that the start-up, the
// pictures and the fades cancel out. Counter: cpu_per_s, the program's host
// CPU seconds (user and system) per wall-clock second of the wait. Goal:
// under 0.02 for both.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double cpu_seconds(const rusage& usage) {
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a binary of the build in `dir`; its host CPU seconds.
double run_in(const fs::path& dir, const std::string& binary, const std::vector<std::string>& args) {
  const std::string path = std::string(TRELK_BIN_DIR) + "/" + binary;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) == 0) execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    throw std::runtime_error("cannot run " + path);
  }
  return cpu_seconds(usage);
}

// The demo folder, made once for every benchmark of the run.
const fs::path& demo_folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("trelk-bench-" + std::to_string(getpid()));
    fs::remove_all(d);
    run_in(fs::temp_directory_path(), "trelkdemo", {d.string()});
    std::atexit([] { fs::remove_all(demo_folder()); });
    return d;
  }();
  return dir;
}

// A run of the program on the demo folder, ended by `keys`; its host CPU seconds.
double program_run(const std::string& keys, const std::vector<std::string>& program_args) {
  const fs::path& dir = demo_folder();
  std::ofstream(dir / "bench-keys.txt") << keys;
  std::vector<std::string> args{"--headless", "--realtime", "--keys", "bench-keys.txt"};
  args.insert(args.end(), program_args.begin(), program_args.end());
  return run_in(dir, "gameover", args);
}

struct Wait {
  std::string (*end_at)(int ms);
  std::vector<std::string> program_args;
  int early_ms;
  int late_ms;
};

// The demo's entry waits from about 3.9 s to 47.9 s.
std::string ctrl_break(int ms) {
  return std::to_string(ms) + " down LeftCtrl\n" + std::to_string(ms + 50) + " tap Pause\n";
}
const Wait kEntry{ctrl_break, {"-RUN"}, 6000, 16000};

// With the score 0 the demo's table display waits from about 4.2 s to 9.2 s.
std::string esc(int ms) { return std::to_string(ms) + " tap Esc\n"; }
const Wait kTable{esc, {"CHEAT", "0", "-RUN"}, 5000, 8500};

void measure(benchmark::State& state, const Wait& wait) {
  double cpu = 0;
  double seconds = 0;
  for (auto _ : state) {
    cpu += program_run(wait.end_at(wait.late_ms), wait.program_args) -
           program_run(wait.end_at(wait.early_ms), wait.program_args);
    seconds += (wait.late_ms - wait.early_ms) / 1000.0;
  }
  state.counters["cpu_per_s"] = cpu / seconds;
}

void BM_EntryPoll(benchmark::State& state) { measure(state, kEntry); }
void BM_TableWait(benchmark::State& state) { measure(state, kTable); }

BENCHMARK(BM_EntryPoll)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TableWait)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
