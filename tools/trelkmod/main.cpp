// trelkmod: packs 4-channel tracker modules into the program's 4-bit form,
// unpacks them again, describes them, and renders them offline with the
// program's own loader and player.
//   trelkmod pack IN.mod OUT.4md [--strict]
//   trelkmod unpack IN.4md OUT.mod
//   trelkmod info FILE
//   trelkmod render IN.4md OUT.wav|OUT.u8 [--rate 16393|8196] [--blocks N | --seconds S | --loops N] [--halve]
//   trelkmod effect N OUT.wav [--note K] [--card MODULE.4md SAMPLE]
// Exit codes: 0 done, 1 bad or damaged input (or warnings with --strict), 2 usage.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "effect_render.h"
#include "formats/module_file.h"
#include "formats/wav_file.h"
#include "module_report.h"
#include "offline_render.h"
#include "system/command_line.h"
#include "system/failure.h"

namespace trelk::mod {
namespace {

namespace fs = std::filesystem;
using modfile::Form;

// The character goes through unsigned char because tolower is undefined for a negative value,
// which a plain char can hold in a path with accented letters. A path without an extension gives
// an empty string.
std::string lower_extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The name alone decides, in either case of letters: SONG.4MD is packed, while a path with no
// extension counts as a tracker module. The contents are not looked at here.
Form form_of(const std::string& path) { return lower_extension(path) == ".4md" ? Form::kPacked : Form::kTracker; }

// Parse reports damage through its error text and an empty result. That becomes a Failure naming
// the path, so callers get a module or do not come back.
modfile::Module read_module(const std::string& path, Form form) {
  const Bytes bytes = read_file(path);
  std::string error;
  auto module = modfile::Parse(bytes, form, error);
  if (!module) throw Failure(kExitFailed, path + ": " + error);
  // The module is moved out of the optional, which spares a copy of its samples and patterns.
  return std::move(*module);
}

// A packed module's bytes, the file read as `info` reads it: one named .4md
// as packed, any other as a tracker module, which must be packed first. A
// packed module under another name is taken as one.
Bytes read_packed(const std::string& path) {
  // The bytes are handed on as they were read, since the renderers take a file and not a parsed
  // module; parsing here only decides whether to accept them.
  Bytes bytes = read_file(path);
  const Form form = form_of(path);
  std::string why;
  // The form that the name suggests is tried first, so a file not named .4md that parses as a
  // tracker module is refused, even if it would parse as packed too.
  if (modfile::Parse(bytes, form, why)) {
    if (form == Form::kPacked) return bytes;
    throw Failure(kExitFailed, path + ": this is an unpacked module: trelkmod pack it first");
  }
  // The second attempt has an error text of its own, so that the message below still gives the
  // reason from the form the name promised.
  std::string unused;
  if (form == Form::kTracker && modfile::Parse(bytes, Form::kPacked, unused)) return bytes;
  throw Failure(kExitFailed, path + ": " + why);
}

// A song length outside 1..128 is written as the loader takes it, and the
// order entries that are not played are cleared, so that a tracker reading the
// file back finds every pattern it names.
void settle_order(modfile::Module& module) {
  // A length of 0 becomes 1 and one of 200 becomes 128. The clamp must come before the fill, which
  // starts at the settled length: with a length of 3, entries 0 to 2 stay and the rest become 0.
  module.song_length = std::clamp<std::uint8_t>(module.song_length, 1, 128);
  std::fill(module.order.begin() + module.song_length, module.order.end(), 0);
}

constexpr std::string_view kUsageText = "(trelkmod --help, or trelkmod COMMAND --help, says more)";

// Reads the whole text as one number or gives nothing: "12x", an empty text, a leading space or
// plus sign, and a value too large for T are all refused. For an unsigned T a minus sign is
// refused as well.
template <typename T>
std::optional<T> number_of(const std::string& text) {
  T value{};
  const char* const end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Without the check of where the conversion stopped, "12x" would pass as 12.
  if (error != std::errc{} || at != end) return std::nullopt;
  return value;
}

// Success leaves through the return inside the try. A file that cannot be made and a close that
// reports false both fall through to the one Failure at the end.
void write_wav(const std::string& path, const EffectSound& sound) {
  try {
    WavFile wav(path, sound.rate_hz);
    wav.append(sound.samples);
    // The result of close counts too, so a sound is reported as written only once the file has
    // been finished.
    if (wav.close()) return;
  } catch (const std::runtime_error&) {  // the file could not be made
  }
  throw Failure(kExitFailed, path + ": cannot be written");
}

Command add_pack(CLI::App& app) {
  auto* sub = app.add_subcommand("pack", "a 4-channel tracker module (15 or 31 samples) to the packed 4-bit form");
  // The option targets are shared because parsing fills them after this function has returned. The
  // copies held by the returned lambda keep them alive until then; a plain local would leave the
  // parser writing to a dead variable. The other commands do the same.
  auto in = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto strict = std::make_shared<bool>(false);
  sub->add_option("IN", *in, "the tracker module")->required();
  sub->add_option("OUT", *out, "the packed module to write")->required();
  sub->add_flag("--strict", *strict, "make any warning an error (exit 1)");
  return {sub, [in, out, strict] {
            modfile::Module module = read_module(*in, Form::kTracker);
            // The check comes before settle_order, which would otherwise hide a bad song length
            // from the warnings.
            const auto warnings = check_module(module);
            print_warnings(std::cerr, warnings);
            // This throws before anything is written, so with --strict a module with warnings
            // leaves OUT untouched.
            if (*strict && !warnings.empty()) throw Failure(kExitFailed, *in + ": warnings with --strict");
            settle_order(module);
            write_file(*out, {modfile::Serialize(module, Form::kPacked)});
            return kExitDone;
          }};
}

Command add_unpack(CLI::App& app) {
  auto* sub = app.add_subcommand("unpack", "a packed module back to an 8-bit tracker module");
  auto in = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  sub->add_option("IN", *in, "the packed module")->required();
  sub->add_option("OUT", *out, "the tracker module to write")->required();
  return {sub, [in, out] {
            // The input is read as packed whatever its name, unlike info and render, which go by
            // the extension first.
            write_file(*out, {modfile::Serialize(read_module(*in, Form::kPacked), Form::kTracker)});
            return kExitDone;
          }};
}

Command add_info(CLI::App& app) {
  auto* sub = app.add_subcommand("info", "title, samples, song, effects and warnings (.4md: packed, else 8-bit)");
  auto file = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "the module")->required();
  return {sub, [file] {
            const Form form = form_of(*file);
            const modfile::Module module = read_module(*file, form);
            // The summary is printed before the trial render below, so it has already been given
            // if that render fails.
            print_info(std::cout, module, form);
            // How long the song plays does not depend on its samples, which need not fit the machine.
            modfile::Module song = module;
            // Only the sample data goes; patterns, order and speeds stay, and the length depends
            // on those.
            for (auto& sample : song.samples) sample.data.clear();
            // The empty request sets neither blocks nor seconds, which makes the render run until
            // the song comes back to a row and so record its loop.
            const Rendered rendered =
                of_file(*file, [&] { return render_module(modfile::Serialize(song, Form::kPacked), {}); });
            std::cout << "length: " << song_length(rendered) << '\n';
            return kExitDone;
          }};
}

Command add_render(CLI::App& app) {
  auto* sub = app.add_subcommand("render", "the bytes the sound card would play, as OUT.wav or raw OUT.u8");
  auto in = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  // The options write straight into the request, so one that is not given keeps the default from
  // RenderRequest.
  auto request = std::make_shared<RenderRequest>();
  sub->add_option("IN", *in, "the packed module")->required();
  // A wrong extension is refused while the command line is parsed, so the action below only has to
  // tell .wav from the other one.
  sub->add_option("OUT", *out, "OUT.wav (8-bit mono) or OUT.u8 (raw bytes)")
      ->required()
      ->check(Takes("OUT.wav or OUT.u8", [](const std::string& path) {
        const std::string ext = lower_extension(path);
        return ext == ".wav" || ext == ".u8";
      }));
  // The text itself is compared, so these two spellings are the only ones taken and the renderer
  // never sees another rate from here.
  sub->add_option("--rate", request->rate_hz, "output rate in Hz")
      ->check(Takes("16393 or 8196", [](const std::string& v) { return v == "16393" || v == "8196"; }));
  auto* blocks = sub->add_option("--blocks", request->blocks, "this many mixing passes")
                     ->check(Takes("N from 1 to " + std::to_string(kMostBlocks), [](const std::string& v) {
                       const auto n = number_of<std::uint32_t>(v);
                       return n && *n >= 1 && *n <= kMostBlocks;
                     }));
  auto* seconds = sub->add_option("--seconds", request->seconds, "this many seconds")
                      ->check(Takes("S above 0, at most " + std::to_string(static_cast<int>(kMostSeconds)),
                                    [](const std::string& v) {
                                      const auto s = number_of<double>(v);
                                      // The comparisons also turn away "nan" and "inf", which the
                                      // conversion accepts: nan is not above 0 and inf is over the
                                      // limit.
                                      return s && *s > 0 && *s <= kMostSeconds;
                                    }))
                      ->excludes(blocks);
  // A loop count has meaning only when the song itself decides where to stop, hence the two
  // exclusions.
  sub->add_option("--loops", request->loops, "then the song's loop this many times more")
      ->check(Takes("N from 0 to " + std::to_string(kMostLoops),
                    [](const std::string& v) {
                      const auto n = number_of<std::uint32_t>(v);
                      return n && *n <= kMostLoops;
                    }))
      ->excludes(blocks)
      ->excludes(seconds);
  sub->add_flag("--halve", request->halve, "halve every sample as the loader can");
  return {sub, [in, out, request] {
            const Bytes file = read_packed(*in);
            const Rendered rendered = of_file(*in, [&] { return render_module(file, *request); });
            // For .u8 the header is empty, so the same write call gives the bare sample bytes. The
            // size fits 32 bits because a render is capped at 180,000 blocks.
            const Bytes header = lower_extension(*out) == ".wav"
                                     ? wav_header(static_cast<std::uint32_t>(rendered.bytes.size()), rendered.rate_hz)
                                     : Bytes{};
            write_file(*out, {header, rendered.bytes});
            return kExitDone;
          }};
}

Command add_effect(CLI::App& app) {
  auto* sub = app.add_subcommand("effect", "sound effect N as the speaker plays it, or the card with --card");
  auto request = std::make_shared<EffectRequest>();
  auto out = std::make_shared<std::string>();
  auto card = std::make_shared<std::pair<std::string, std::string>>();
  sub->add_option("N", request->effect, "the effect, 1 to 15")
      ->required()
      ->check(Takes("1 to 15", [](const std::string& v) {
        const auto n = number_of<int>(v);
        return n && *n >= 1 && *n <= 15;
      }));
  sub->add_option("OUT", *out, "OUT.wav, 16-bit mono at 44,100 Hz")->required();
  sub->add_option("--note", request->note, "the note, -12 to 23 (on the speaker the pitch of effects 3 and 9)")
      ->check(Takes("-12 to 23", [](const std::string& v) {
        const auto k = number_of<int>(v);
        return k && *k >= -12 && *k <= 23;
      }));
  // The option fills a pair, a path and a number still in text form, so the number cannot have a
  // check of its own here and is tested when the command runs.
  auto* card_option = sub->add_option("--card", *card, "the card plays sample SAMPLE (1 to 31) of MODULE.4md");
  return {sub, [request, out, card, card_option] {
            if (*card_option) {
              const auto sample = number_of<int>(card->second);
              // This is a mistake in the command line and not in a file, so it carries the usage
              // exit code, as a failed parse-time check would suggest.
              if (!sample || *sample < 1 || *sample > 31) throw Failure(kExitUsage, "--card SAMPLE must be 1 to 31");
              request->module = read_packed(card->first);
              // The cast cannot lose anything after the range check above.
              request->sample = static_cast<std::uint8_t>(*sample);
            }
            // Only the card path involves a file that a failure can be tied to; the speaker path
            // renders without one.
            const EffectSound sound = request->module ? of_file(card->first, [&] { return render_effect(*request); })
                                                      : render_effect(*request);
            write_wav(*out, sound);
            return kExitDone;
          }};
}

std::vector<Command> add_commands(CLI::App& app) {
  // A braced list is evaluated from left to right, so the subcommands are registered in this
  // order.
  return {add_pack(app), add_unpack(app), add_info(app), add_render(app), add_effect(app)};
}

// The command given; what ends it throws Failure.
int run(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    if (command.subcommand->parsed()) return command.run();
  }
  // Reached only when no subcommand was parsed, which main rules out by requiring one.
  return kExitUsage;
}

}  // namespace
}  // namespace trelk::mod

int main(int argc, char** argv) {
  CLI::App app("trelkmod: the music modules of the game-over program", "trelkmod");
  trelk::SetCommandLineStyle(app, std::string{trelk::mod::kUsageText});
  app.require_subcommand(1);
  // This must come before RunMain, which parses into the targets the commands hold, and the vector
  // must stay alive until it returns, as it owns the last references to them.
  const std::vector<trelk::mod::Command> commands = trelk::mod::add_commands(app);
  return trelk::RunMain(app, argc, argv, [&] { return trelk::mod::run(commands); });
}
