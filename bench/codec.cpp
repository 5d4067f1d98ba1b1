// The packed-stream codec against an independent implementation of the format, on a mixed
// corpus cut into bank-sized members: text and binaries from files that Debian installs here
// (generated stand-ins fill up what is missing), and 8-bit pictures made below.
//
// Each comparison runs both sides in the same iteration, so the ratios come from one run:
//   decode: speedup = their decode time / ours, on the same streams (theirs);
//   encode: size_ratio = our bytes / theirs and speed_ratio = our speed / theirs, at the
//           dictionary size they pick and in binary mode, the only one their packer writes;
//           worst_member_ratio is the largest of one member, members_larger counts those
//           over 1;
//   files:  the same, file by file, on whole files as a bank holds them: real text of 4 KB
//           and more (licences, C++ headers, this project's own sources, docs and build
//           files, XML and configuration files made here), inputs under 500 bytes and flat
//           pictures; a table of every file and the worst speed ratio of each group.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bank/explode.h"
#include "formats/implode.h"

#ifdef TRELK_HAVE_STORM
#include <StormLib.h>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kKindBytes = 1536 * 1024;  // of each kind: 4.5 MiB in all
constexpr std::size_t kMemberBytes = 64 * 1024;

enum Kind { kText, kBinary, kPictures, kKinds };
constexpr const char* kKindNames[kKinds] = {"text", "binary", "pictures"};

struct Member {
  Kind kind;
  Bytes data;
};

void AppendFile(Bytes& out, const fs::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  out.insert(out.end(), bytes.begin(),
             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), limit - out.size())));
}

// Files below `dir` with one of the extensions, in name order so the corpus is repeatable.
void AppendTree(Bytes& out, const fs::path& dir, const std::vector<std::string>& extensions) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() &&
        (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (out.size() >= kKindBytes) return;
    AppendFile(out, file, kKindBytes);
  }
}

// Stand-ins where the machine has too few files: words for text, structured noise for code.
void FillUp(Bytes& out, Kind kind, std::uint32_t seed) {
  std::mt19937 random{seed};
  const std::vector<std::string> words = {"return", "value", "the", "size",  "of",
                                          "buffer", "if",    "and", "table", "int"};
  while (out.size() < kKindBytes) {
    if (kind == kText) {
      const std::string& word = words[random() % words.size()];
      out.insert(out.end(), word.begin(), word.end());
      out.push_back(random() % 9 == 0 ? '\n' : ' ');
    } else {
      out.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 16));
    }
  }
}

// A 320x200 picture of a terminal: a flat screen inside a bevelled frame, with lines of
// text drawn from a small set of 8x8 glyphs, so rows repeat and long runs are the rule.
void DrawTerminal(Bytes& out, std::mt19937& random) {
  std::array<std::uint8_t, 16 * 8> glyphs{};
  for (auto& row : glyphs) row = static_cast<std::uint8_t>(random() & 0x7E);
  std::array<std::uint8_t, 36 * 20> text{};
  for (auto& cell : text) cell = static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : 1 + random() % 15);
  for (unsigned y = 0; y < 200; ++y) {
    for (unsigned x = 0; x < 320; ++x) {
      const unsigned edge = std::min({x, y, 319 - x, 199 - y});
      std::uint8_t colour = 0;
      if (edge < 12) {
        colour = static_cast<std::uint8_t>(edge < 4 ? 24 : edge < 8 ? 26 + (x < y) : 28);
      } else if (x >= 16 && x < 304 && y >= 20 && y < 180) {
        const unsigned column = (x - 16) / 8;
        const unsigned line = (y - 20) / 8;
        const std::uint8_t glyph = text[line * 36 + column];
        const bool ink = glyph != 0 && (glyphs[glyph * 8 + (y - 20) % 8] >> (7 - (x - 16) % 8) & 1);
        colour = ink ? 10 : 2;
      } else {
        colour = 2;
      }
      out.push_back(colour);
    }
  }
}

// A 320x200 star field: black, with a star in about one pixel of a hundred.
void DrawStars(Bytes& out, std::mt19937& random) {
  for (unsigned i = 0; i < 320 * 200; ++i) {
    const bool star = random() % 100 == 0;
    out.push_back(static_cast<std::uint8_t>(star ? 16 + random() % 16 : 0));
  }
}

// 320x200 pictures in the styles of the game's: gradients, shapes, dithered areas, sprite
// grids, terminals and star fields.
Bytes MakePictures() {
  std::mt19937 random{2024};
  Bytes out;
  for (unsigned picture = 0; out.size() < kKindBytes; ++picture) {
    const unsigned style = picture % 6;
    if (style == 4) {
      DrawTerminal(out, random);
      continue;
    }
    if (style == 5) {
      DrawStars(out, random);
      continue;
    }
    for (unsigned y = 0; y < 200; ++y) {
      for (unsigned x = 0; x < 320; ++x) {
        unsigned colour = 0;
        switch (style) {
          case 0:
            colour = 32 + (y / 4 + picture) % 64;
            break;
          case 1:
            colour = ((x - 160) * (x - 160) + (y - 100) * (y - 100)) / 300 % 48 + 64;
            break;
          case 2:
            colour = ((x ^ y) & 1) ? 140 + x / 40 : 150 + y / 25;
            break;
          default:
            colour = (x % 32 < 24 && y % 32 < 24) ? 200 + (x / 32 + y / 32) % 8 : 0;
            break;
        }
        if (random() % 50 == 0) colour = random() % 256;
        out.push_back(static_cast<std::uint8_t>(colour));
      }
    }
  }
  out.resize(kKindBytes);
  return out;
}

std::vector<Member> MakeCorpus() {
  Bytes kinds[kKinds];
  AppendTree(kinds[kText], "/usr/share/common-licenses", {});
  AppendTree(kinds[kText], "/usr/include/c++", {".h", ""});
  AppendFile(kinds[kBinary], "/usr/lib/x86_64-linux-gnu/libstdc++.so.6", kKindBytes);
  AppendTree(kinds[kBinary], "/usr/bin", {});
  FillUp(kinds[kText], kText, 1);
  FillUp(kinds[kBinary], kBinary, 2);
  kinds[kPictures] = MakePictures();
  std::vector<Member> members;
  for (int kind = 0; kind < kKinds; ++kind) {
    for (std::size_t at = 0; at < kinds[kind].size(); at += kMemberBytes) {
      const auto begin = kinds[kind].begin() + static_cast<std::ptrdiff_t>(at);
      members.push_back(
          {static_cast<Kind>(kind),
           Bytes(begin, begin + static_cast<std::ptrdiff_t>(std::min(kMemberBytes, kinds[kind].size() - at)))});
    }
  }
  return members;
}

std::size_t TotalBytes(const std::vector<Member>& corpus) {
  std::size_t total = 0;
  for (const auto& member : corpus) total += member.data.size();
  return total;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

Bytes OurExplode(const Bytes& packed, std::size_t size) {
  Bytes out;
  out.reserve(size);
  trelk::bank::Explode(packed, out);
  return out;
}

void BM_OurExplode(benchmark::State& state) {
  const std::vector<Member> corpus = MakeCorpus();
  std::vector<Bytes> streams;
  for (const auto& member : corpus) streams.push_back(trelk::bank::Implode(member.data, {}));
  for (auto _ : state) {
    for (std::size_t i = 0; i < streams.size(); ++i)
      benchmark::DoNotOptimize(OurExplode(streams[i], corpus[i].data.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(corpus)));
}
BENCHMARK(BM_OurExplode)->Unit(benchmark::kMillisecond);

void BM_OurImplode(benchmark::State& state) {
  const std::vector<Member> corpus = MakeCorpus();
  const auto mode = state.range(0) ? trelk::bank::LiteralMode::kAscii : trelk::bank::LiteralMode::kBinary;
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const auto& member : corpus)
      packed += trelk::bank::Implode(member.data, {mode, trelk::bank::Dictionary::k4096}).size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(corpus)));
  state.counters["packed_percent"] = 100.0 * static_cast<double>(packed) / static_cast<double>(TotalBytes(corpus));
}
BENCHMARK(BM_OurImplode)->Arg(0)->Arg(1)->ArgName("ascii")->Unit(benchmark::kMillisecond);

#ifdef TRELK_HAVE_STORM

// Their packer wants room of at least the input's size and stores raw when the stream does
// not fit; their unpacker copies instead of decoding when the room equals the packed size.
Bytes StormImplode(const Bytes& input) {
  Bytes out(2 * input.size() + 64);
  int size = static_cast<int>(out.size());
  SCompImplode(out.data(), &size, const_cast<std::uint8_t*>(input.data()), static_cast<int>(input.size()));
  out.resize(static_cast<std::size_t>(size));
  return out;
}

Bytes StormExplode(const Bytes& packed, std::size_t size) {
  Bytes out(std::max(size, packed.size()) + 1);
  int out_size = static_cast<int>(out.size());
  SCompExplode(out.data(), &out_size, const_cast<std::uint8_t*>(packed.data()), static_cast<int>(packed.size()));
  out.resize(static_cast<std::size_t>(out_size));
  return out;
}

void BM_ExplodeAgainstStorm(benchmark::State& state) {
  const std::vector<Member> corpus = MakeCorpus();
  std::vector<Bytes> streams;
  for (const auto& member : corpus) streams.push_back(StormImplode(member.data));
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const std::size_t size = corpus[i].data.size();
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(OurExplode(streams[i], size));
      const auto t1 = Clock::now();
      benchmark::DoNotOptimize(StormExplode(streams[i], size));
      const auto t2 = Clock::now();
      ours += Seconds(t1 - t0);
      theirs += Seconds(t2 - t1);
    }
  }
  const double bytes = static_cast<double>(state.iterations() * TotalBytes(corpus));
  state.counters["ours_MBps"] = bytes / ours / 1e6;
  state.counters["storm_MBps"] = bytes / theirs / 1e6;
  state.counters["speedup"] = theirs / ours;
}
BENCHMARK(BM_ExplodeAgainstStorm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImplodeAgainstStorm(benchmark::State& state) {
  const std::vector<Member> corpus = MakeCorpus();
  double our_bytes[kKinds] = {};
  double their_bytes[kKinds] = {};
  double worst = 0;  // the largest ratio of one member's streams
  int larger = 0;    // members whose stream is larger than theirs, in the last pass
  double our_time[kKinds] = {};
  double their_time[kKinds] = {};
  for (auto _ : state) {
    larger = 0;
    for (const auto& member : corpus) {
      const auto t0 = Clock::now();
      const Bytes storm = StormImplode(member.data);
      const auto t1 = Clock::now();
      const Bytes packed = trelk::bank::Implode(member.data, {trelk::bank::LiteralMode::kBinary,
                                                              static_cast<trelk::bank::Dictionary>(storm[1])});
      const auto t2 = Clock::now();
      their_time[member.kind] += Seconds(t1 - t0);
      our_time[member.kind] += Seconds(t2 - t1);
      our_bytes[member.kind] += static_cast<double>(packed.size());
      their_bytes[member.kind] += static_cast<double>(storm.size());
      worst = std::max(worst, static_cast<double>(packed.size()) / static_cast<double>(storm.size()));
      larger += packed.size() > storm.size();
    }
  }
  double our_total = 0;
  double their_total = 0;
  double ours = 0;
  double theirs = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::string name = kKindNames[kind];
    state.counters["size_ratio_" + name] = our_bytes[kind] / their_bytes[kind];
    state.counters["speed_ratio_" + name] = their_time[kind] / our_time[kind];
    our_total += our_bytes[kind];
    their_total += their_bytes[kind];
    ours += our_time[kind];
    theirs += their_time[kind];
  }
  const double bytes = static_cast<double>(state.iterations() * TotalBytes(corpus));
  state.counters["size_ratio"] = our_total / their_total;
  state.counters["worst_member_ratio"] = worst;
  state.counters["members_larger"] = larger;
  state.counters["ours_MBps"] = bytes / ours / 1e6;
  state.counters["storm_MBps"] = bytes / theirs / 1e6;
  state.counters["speed_ratio"] = theirs / ours;
}
BENCHMARK(BM_ImplodeAgainstStorm)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// Whole files, each packed on its own as a bank member is.
enum Group { kTextFile, kSmallInput, kFlatPicture, kGroups };
constexpr const char* kGroupNames[kGroups] = {"text", "small", "flat"};

struct File {
  Group group;
  std::string name;
  Bytes data;
};

Bytes ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), {}};
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An XML document of the kind a tool writes: nested records with attributes, most of them
// alike, some text between them.
std::string MakeXml(std::uint32_t seed) {
  std::mt19937 random{seed};
  const char* kinds[] = {"picture", "sprites", "frames", "module", "effect"};
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bank name=\"trelk.-0\" version=\"1\">\n";
  for (unsigned member = 0; xml.tellp() < 40000; ++member) {
    const char* kind = kinds[random() % 5];
    xml << "  <member id=\"" << member << "\" kind=\"" << kind << "\">\n"
        << "    <name>" << kind << member % 40 << ".dat</name>\n"
        << "    <size packed=\"" << 1000 + random() % 9000 << "\" unpacked=\"" << 10000 + random() % 20000 << "\"/>\n";
    for (unsigned part = random() % 4; part > 0; --part) {
      xml << "    <part offset=\"" << random() % 65536 << "\" length=\"" << random() % 4096 << "\" checked=\""
          << (random() % 3 != 0 ? "true" : "false") << "\"/>\n";
    }
    if (random() % 3 == 0) xml << "    <!-- drawn by the demo's generator -->\n";
    xml << "  </member>\n";
  }
  xml << "</bank>\n";
  return xml.str();
}

// A configuration file: sections of settings with comments, as a program keeps them.
std::string MakeConfig(std::uint32_t seed) {
  std::mt19937 random{seed};
  const char* keys[] = {"port", "irq", "dma", "rate", "volume", "enabled", "path", "timeout", "retries", "mode"};
  std::ostringstream config;
  config << "# Settings of the machine and its devices.\n# Lines starting with # are comments.\n\n";
  for (unsigned section = 0; config.tellp() < 9000; ++section) {
    config << "[device." << section << "]\n";
    for (unsigned line = 3 + random() % 6; line > 0; --line) {
      const char* key = keys[random() % 10];
      config << key << " = ";
      if (random() % 4 == 0) {
        config << "/var/lib/trelk/" << key << section << ".conf";
      } else {
        config << random() % 2000;
      }
      config << '\n';
      if (random() % 5 == 0) config << "; " << key << " may be left out: the default is used\n";
    }
    config << '\n';
  }
  return config.str();
}

// The first C++ headers directory there is (its name is the compiler's version).
fs::path HeadersDir() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/include/c++", error)) {
    if (entry.is_directory()) return entry.path();
  }
  return {};
}

std::vector<File> MakeFiles() {
  const fs::path source = TRELK_SOURCE_DIR;
  const fs::path headers = HeadersDir();
  const std::vector<std::pair<std::string, fs::path>> texts = {
      {"GPL-3 (licence)", "/usr/share/common-licenses/GPL-3"},
      {"Apache-2.0 (licence)", "/usr/share/common-licenses/Apache-2.0"},
      {"stl_vector.h (C++ header)", headers / "bits/stl_vector.h"},
      {"chrono (C++ header)", headers / "chrono"},
      {"implode.cpp (source)", source / "src/formats/implode.cpp"},
      {"vga.cpp (source)", source / "src/platform/vga.cpp"},
      {"design.md (doc)", source / "docs/design.md"},
      {"gameover.6 (man page)", source / "docs/man/gameover.6"},
      {"CMakeLists.txt (build)", source / "CMakeLists.txt"},
      {"goals.sh (script)", source / "bench/goals.sh"},
  };
  std::vector<File> files;
  for (const auto& [name, path] : texts) {
    Bytes data = ReadWhole(path);
    if (data.size() >= 4096) files.push_back({kTextFile, name, std::move(data)});
  }
  files.push_back({kTextFile, "bank.xml (made here)", FromText(MakeXml(1))});
  files.push_back({kTextFile, "devices.conf (made here)", FromText(MakeConfig(2))});

  const std::size_t text_files = files.size();
  for (std::size_t i = 0; i < text_files; i += 3) {
    for (const std::size_t size : {std::size_t{60}, std::size_t{200}, std::size_t{499}}) {
      const Bytes& whole = files[i].data;
      files.push_back({kSmallInput, files[i].name + ", first " + std::to_string(size),
                       Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))});
    }
  }
  std::mt19937 random{7};
  Bytes record(53);
  for (auto& byte : record) byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0);
  files.push_back({kSmallInput, "53-byte settings record", record});
  Bytes picture;
  DrawTerminal(picture, random);
  files.push_back({kSmallInput, "a 20x20 piece of a terminal", {}});
  for (unsigned y = 0; y < 20; ++y) {
    const auto row = picture.begin() + static_cast<std::ptrdiff_t>((90 + y) * 320 + 100);
    files.back().data.insert(files.back().data.end(), row, row + 20);
  }

  for (std::uint32_t seed : {1u, 2u}) {
    std::mt19937 drawing{seed};
    File terminal{kFlatPicture, "terminal " + std::to_string(seed), {}};
    DrawTerminal(terminal.data, drawing);
    files.push_back(std::move(terminal));
    File stars{kFlatPicture, "star field " + std::to_string(seed), {}};
    DrawStars(stars.data, drawing);
    files.push_back(std::move(stars));
  }
  return files;
}

// Both packers on one file, taking turns, until each side has had enough time to measure.
struct FileFigures {
  double ours = 0;  // seconds
  double theirs = 0;
  std::size_t our_bytes = 0;
  std::size_t their_bytes = 0;
  int rounds = 0;
};

// The thread's own CPU time: on a busy machine the wall clock counts the time others run.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

FileFigures CompareOnFile(const Bytes& data) {
  FileFigures figures;
  for (; figures.rounds < 5 || figures.ours + figures.theirs < 0.2; ++figures.rounds) {
    const double t0 = ThreadSeconds();
    const Bytes storm = StormImplode(data);
    const double t1 = ThreadSeconds();
    const Bytes packed =
        trelk::bank::Implode(data, {trelk::bank::LiteralMode::kBinary, static_cast<trelk::bank::Dictionary>(storm[1])});
    const double t2 = ThreadSeconds();
    figures.theirs += t1 - t0;
    figures.ours += t2 - t1;
    figures.our_bytes = packed.size();
    figures.their_bytes = storm.size();
  }
  return figures;
}

void BM_ImplodeFilesAgainstStorm(benchmark::State& state) {
  const std::vector<File> files = MakeFiles();
  double worst_speed[kGroups] = {1e9, 1e9, 1e9};
  double worst_size = 0;
  int larger = 0;
  for (auto _ : state) {
    std::printf("| %-40s | %7s | %10s | %10s | %7s | %7s |\n", "file", "bytes", "ours MB/s", "storm MB/s", "speed",
                "size");
    for (const auto& file : files) {
      const FileFigures f = CompareOnFile(file.data);
      const double speed = f.theirs / f.ours;
      const double size = static_cast<double>(f.our_bytes) / static_cast<double>(f.their_bytes);
      const double bytes = static_cast<double>(file.data.size()) * f.rounds;
      std::printf("| %-40s | %7zu | %10.2f | %10.2f | %6.2fx | %6.1f%% |\n",
                  (std::string(kGroupNames[file.group]) + ": " + file.name).c_str(), file.data.size(),
                  bytes / f.ours / 1e6, bytes / f.theirs / 1e6, speed, 100 * size);
      worst_speed[file.group] = std::min(worst_speed[file.group], speed);
      worst_size = std::max(worst_size, size);
      larger += f.our_bytes > f.their_bytes;
    }
  }
  for (int group = 0; group < kGroups; ++group)
    state.counters[std::string("worst_speed_") + kGroupNames[group]] = worst_speed[group];
  state.counters["worst_size_ratio"] = worst_size;
  state.counters["files_larger"] = larger;
}
BENCHMARK(BM_ImplodeFilesAgainstStorm)->Iterations(1)->Unit(benchmark::kMillisecond);

#endif  // TRELK_HAVE_STORM

}  // namespace
