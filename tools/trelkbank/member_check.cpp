/*
 * Tells what the program will show or play of a member it loads, by following the way the program
 * reads it. check_program_member picks a checker by the name's ending, and each fills a
 * MemberReport: a line on what is shown, warnings for what comes out wrong or cut, and errors for
 * what leaves nothing to see or hear. The sprite and frame checkers share ReadRecords, which
 * measures records without looking at their pixels. check_bank fails on errors but not on
 * warnings, so which list a finding goes to decides the exit code.
 */
#include "member_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/byte_order.h"
#include "base/count_text.h"
#include "formats/module_file.h"
#include "sound/module_loader.h"

namespace trelk::bank {

namespace {

using Data = std::span<const std::uint8_t>;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// PCX, as the picture loader reads it.
constexpr std::size_t kPcxManufacturer = 0;
constexpr std::uint8_t kPcxMark = 0x0A;
constexpr std::size_t kPcxBitsPerPixel = 3;
constexpr std::size_t kPcxWindow = 4;
// Width and height come from the two words here, where the PCX format keeps a resolution. The
// window at kPcxWindow is used only in messages.
constexpr std::size_t kPcxSizeFields = 12;
constexpr std::size_t kPcxPlanes = 65;
constexpr std::size_t kPcxPixels = 128;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::uint8_t kPaletteMark = 0x0C;
constexpr std::uint8_t kRunMark = 0xC0;
constexpr std::uint8_t kRunCount = 0x3F;
constexpr std::uint8_t kDarkest = 4;  // 8-bit values below it are 0 on the DAC

// Sprite banks and frame sets: width, height, pixels, back to back.
constexpr std::size_t kRecordHeader = 4;
// The header counts too, which leaves 65531 pixels: 320x204 fits with 65284 bytes, 256x256 does
// not with 65540.
constexpr std::size_t kLargestRecord = 0xFFFF;
constexpr std::size_t kSpriteTable = 101;
constexpr std::size_t kFrameTable = 256;
// Entries 0 to 25 are the letters A to Z and 26 to 35 the digits; the two zoom pictures follow at
// 36 and 37, then the full stop.
constexpr std::size_t kFirstDigit = 26;
constexpr std::size_t kFullStop = 38;
constexpr int kFullStopDrop = 12;
constexpr int kTableRow = 17;  // rows 2 to 5 of the table are this far apart

// The zoom: a picture grows to 98 % in a band of 320x100, of which the
// first `shown` rows reach the screen.
struct Zoom {
  std::size_t entry;
  int x, y;  // where it is drawn at 98 %
  int shown;
  const char* what;
};
constexpr int kLastPercent = 98;
// The largest pictures that pass CheckZoom uncut are 290x26 for entry 36 and 223x42 for entry 37.
constexpr Zoom kZooms[] = {{36, 36, 15, 40, "upper zoom picture"}, {37, 102, 10, 51, "lower zoom picture"}};

// The prompt in the frame font.
constexpr std::string_view kPrompt = "Enter your name";
constexpr int kPromptX = 95;
constexpr int kPromptY = 180;

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

struct Record {
  int width = 0;
  int height = 0;
};

// The records a loader takes into a table of `capacity`, and why it stopped
// early, if it did.
struct Records {
  // Complete records only; the one that stopped the reading is not among them.
  std::vector<Record> taken;
  std::optional<std::string> stop;
};

Records ReadRecords(Data data, std::size_t capacity, const char* kind) {
  Records records;
  std::size_t at = 0;
  while (at < data.size() && records.taken.size() < capacity) {
    const std::size_t k = records.taken.size();
    if (data.size() - at < kRecordHeader) {
      records.stop =
          Counted(data.size() - at, "byte", "bytes") + " after " + kind + " " + std::to_string(k - 1) + " are not read";
      return records;
    }
    const Record r{load_u16le(data, at), load_u16le(data, at + 2)};
    // Multiplied as std::size_t, since two sides of up to 65535 would overflow an int. A side of 0
    // is accepted: the record is then its four header bytes and still takes up an entry.
    const std::size_t size = kRecordHeader + std::size_t(r.width) * std::size_t(r.height);
    if (size > kLargestRecord) {
      records.stop = std::string(kind) + " " + std::to_string(k) + " is " + Size(r.width, r.height) +
                     ", more than a 64 KiB block holds: nothing from there on is loaded";
      return records;
    }
    if (data.size() - at < size) {
      records.stop = std::string(kind) + " " + std::to_string(k) + " is cut short: it is dropped";
      return records;
    }
    records.taken.push_back(r);
    at += size;
  }
  // The loop ends by itself only at the end of the data or with a full table, so bytes left over
  // here mean that the table is full.
  if (at < data.size()) {
    records.stop = "it holds more than " + std::to_string(capacity) + " " + kind + "s: the first " +
                   std::to_string(capacity) + " are loaded";
  }
  return records;
}

// --- pictures ---

struct Decoded {
  int rows = 0;  // rows filled before the coded pixels ran out
  std::set<std::uint8_t> colours;
};

// Decodes the pixels between the header and the palette, as many rows as the
// screen shows.
Decoded Decode(Data coded, int width, int height) {
  Decoded d;
  std::size_t at = 0;
  for (int y = 0; y < std::min(height, kScreenHeight); ++y) {
    int x = 0;
    while (x < width) {
      if (at >= coded.size()) return d;
      std::uint8_t b = coded[at++];
      int count = 1;
      // The two top bits mark a run, the other six give its length: C5h 07h is five pixels of
      // colour 7. A colour of C0h or more therefore needs a run even for a single pixel.
      if ((b & kRunMark) == kRunMark) {
        count = b & kRunCount;
        if (at >= coded.size()) return d;
        b = coded[at++];
      }
      // A run of length 0 paints nothing, and pixels from column 320 on are not shown, so neither
      // adds a colour.
      if (count > 0 && x < kScreenWidth) d.colours.insert(b);
      // A run may go past the end of the row; the excess is dropped, because the next row starts
      // again at 0.
      x += count;
    }
    ++d.rows;
  }
  return d;
}

MemberReport CheckPicture(Data data) {
  MemberReport r;
  // Past this test the whole 128-byte header is there, so the reads at fixed offsets below stay
  // within the data, and at least one byte follows it.
  if (data.size() <= kPcxPixels) {
    r.shows = "a screen of colour 0";
    r.errors.push_back("it is " + Counted(data.size(), "byte", "bytes") +
                       " long, too short for a picture: the program shows a screen of colour 0");
    return r;
  }
  const int width = load_u16le(data, kPcxSizeFields);
  const int height = load_u16le(data, kPcxSizeFields + 2);
  // The window holds its first and last column and row, both included: 0 to 319 is a width of 320.
  // It is mentioned only when it makes sense and differs from the size fields.
  const int window_width = load_u16le(data, kPcxWindow + 4) - load_u16le(data, kPcxWindow) + 1;
  const int window_height = load_u16le(data, kPcxWindow + 6) - load_u16le(data, kPcxWindow + 2) + 1;
  const std::string window =
      window_width > 0 && window_height > 0 && Size(window_width, window_height) != Size(width, height)
          ? " (its window, bytes 4 to 11, says " + Size(window_width, window_height) + ")"
          : "";
  if (width == 0 || height == 0) {
    r.shows = "a screen of colour 0";
    r.errors.push_back("its size fields (bytes 12 to 15) say " + Size(width, height) + window +
                       ": the program shows a screen of colour 0");
    return r;
  }
  if (data[kPcxManufacturer] != kPcxMark)
    r.warnings.push_back("it is no PCX file (it does not begin with 0Ah): the program decodes it all the same");
  if (data[kPcxBitsPerPixel] != 8 || data[kPcxPlanes] != 1) {
    r.warnings.push_back("its header says " + Counted(data[kPcxBitsPerPixel], "bit", "bits") + " a pixel in " +
                         Counted(data[kPcxPlanes], "plane", "planes") +
                         ": the program reads 8 bits in one plane, so it shows noise");
  }
  if (width != kScreenWidth || height != kScreenHeight) {
    const bool larger = width > kScreenWidth || height > kScreenHeight;
    r.warnings.push_back("its size fields say " + Size(width, height) + window + ", not 320x200: " +
                         (larger ? "the program shows its top left 320x200" : "the rest of the screen stays colour 0"));
  }
  const bool has_palette = data.size() >= kPcxPixels + kPaletteBytes;
  const std::size_t palette_at = has_palette ? data.size() - kPaletteBytes : data.size();
  // has_palette is tested first, as the byte before the palette is looked up only when there is
  // room for one.
  if (!has_palette || data[palette_at - 1] != kPaletteMark) {
    r.warnings.push_back(
        "no 256-colour palette (0Ch and 768 bytes) at its end: the program takes its last 768 bytes as the colours");
  }
  const Decoded decoded = Decode(data.subspan(kPcxPixels, palette_at - kPcxPixels), width, height);
  const int rows = std::min(height, kScreenHeight);
  if (decoded.rows < rows) {
    r.warnings.push_back("its coded pixels end in row " + std::to_string(decoded.rows) + " of " + std::to_string(rows) +
                         ": the program decodes what follows, the palette, as pixels");
  }
  const auto palette = data.subspan(palette_at);
  // One value of 4 or more is enough to pass. has_palette is needed here because all_of is true
  // for an empty span.
  if (has_palette && std::ranges::all_of(palette, [](std::uint8_t v) { return v < kDarkest; })) {
    r.errors.push_back("its palette is black in every colour: the program shows a black screen");
  }
  r.shows = "a picture of " + Size(width, height) + " in " + Counted(decoded.colours.size(), "colour", "colours");
  return r;
}

// --- the sprite bank ---

std::string GlyphName(std::size_t entry) {
  if (entry < kFirstDigit) return std::string(1, static_cast<char>('A' + entry));
  // Entry 26 gives '0' and entry 35 gives '9'.
  if (entry < kZooms[0].entry) return std::string(1, static_cast<char>('0' + entry - kFirstDigit));
  return ".";
}

// The font's entries whose glyph is missing, or taller than the table's row.
void CheckGlyphs(const std::vector<Record>& sprites, MemberReport& r) {
  std::string missing, tall;
  for (std::size_t e = 0; e <= kFullStop; ++e) {
    if (e == kZooms[0].entry || e == kZooms[1].entry) continue;
    // In a bank of 30 sprites the entries 30 to 35 and 38 are missing, which reads "456789.".
    if (e >= sprites.size()) {
      missing += GlyphName(e);
      continue;
    }
    // The full stop is drawn lower, so its drop counts as height: 5 pixels reach 17 and fit, 6
    // reach 18 and overlap the next row.
    const int reach = sprites[e].height + (e == kFullStop ? kFullStopDrop : 0);
    if (reach > kTableRow) tall += (tall.empty() ? "" : ", ") + GlyphName(e) + " " + std::to_string(reach);
  }
  if (!missing.empty()) r.warnings.push_back("no glyph for " + missing + ": the table and the name leave them out");
  if (!tall.empty()) {
    r.warnings.push_back("glyphs taller than the table's row of 17 pixels (the full stop 12 lower): " + tall +
                         ": the rows overlap");
  }
}

void CheckZoom(const std::vector<Record>& sprites, const Zoom& zoom, MemberReport& r) {
  const std::string which = "sprite " + std::to_string(zoom.entry) + " (the " + zoom.what + ")";
  if (zoom.entry >= sprites.size()) {
    r.warnings.push_back("no " + which + ": the zoom shows nothing there");
    return;
  }
  const Record s = sprites[zoom.entry];
  // The program takes percent x size as a signed 16-bit number.
  if (kLastPercent * s.width > 0x7FFF || kLastPercent * s.height > 0x7FFF) {
    r.warnings.push_back(which + " is " + Size(s.width, s.height) +
                         ", too large to scale: the zoom draws nothing at its end");
    return;
  }
  // The division drops the fraction: 290 wide gives 284, and from column 36 the edge lies at 320,
  // which still fits; 291 gives 321.
  const int right = zoom.x + kLastPercent * s.width / 100;
  const int bottom = zoom.y + kLastPercent * s.height / 100;
  if (right > kScreenWidth || bottom > zoom.shown) {
    r.warnings.push_back(which + " is " + Size(s.width, s.height) + ", too large for its place: at 98 % from (" +
                         std::to_string(zoom.x) + ", " + std::to_string(zoom.y) + ") it reaches (" +
                         std::to_string(right) + ", " + std::to_string(bottom) + "), past the band of 320x" +
                         std::to_string(zoom.shown) + " that is shown, and is cut there");
  }
}

MemberReport CheckSprites(Data data) {
  MemberReport r;
  const Records records = ReadRecords(data, kSpriteTable, "sprite");
  if (records.stop) r.warnings.push_back(*records.stop);
  const auto& sprites = records.taken;
  // Without a single sprite the checks below would only repeat the same loss glyph by glyph, so
  // one error stands for them.
  if (sprites.empty()) {
    r.shows = "no sprites";
    r.errors.push_back("no sprite is loaded: the zoom and the table show no picture and no letter");
    return r;
  }
  CheckGlyphs(sprites, r);
  for (const Zoom& zoom : kZooms) CheckZoom(sprites, zoom, r);
  r.shows = Counted(sprites.size(), "sprite", "sprites");
  for (const Zoom& zoom : kZooms) {
    if (zoom.entry < sprites.size()) {
      r.shows += ", " + std::string(zoom.what) + " " + Size(sprites[zoom.entry].width, sprites[zoom.entry].height);
    }
  }
  return r;
}

// --- the frame set ---

MemberReport CheckFrames(Data data) {
  MemberReport r;
  const Records records = ReadRecords(data, kFrameTable, "frame");
  if (records.stop) r.warnings.push_back(*records.stop);
  const auto& frames = records.taken;
  std::string missing;
  int pen = kPromptX;
  int height = 0;
  for (const char c : kPrompt) {
    // The character code is the index into the frames. It goes through unsigned char so that a
    // negative char could not become a huge index.
    const auto code = static_cast<std::size_t>(static_cast<unsigned char>(c));
    if (code >= frames.size()) {
      // Each missing character is noted once, since its count is compared with that of the
      // prompt's distinct characters below.
      if (missing.find(c) == std::string::npos) missing += c;
      continue;
    }
    pen += frames[code].width + 1;
    height = std::max(height, frames[code].height);
  }
  // Each glyph moves the pen by its width and one column of space, and the last space is not part
  // of the text: 15 glyphs of 8 give 15 x 9 - 1 = 134. Without any glyph this would be -1, hence
  // the max.
  const int width = std::max(pen - kPromptX - 1, 0);
  r.shows = Counted(frames.size(), "frame", "frames") + ", the prompt \"" + std::string(kPrompt) + "\" " +
            Size(width, height) + " at (95, 180)";
  // The lowest code in the prompt is the space, 32, so a set of 32 frames or fewer has none of its
  // glyphs.
  if (missing.size() == std::set<char>(kPrompt.begin(), kPrompt.end()).size()) {
    r.errors.push_back("no glyph of the prompt \"" + std::string(kPrompt) + "\" is there: the program writes nothing");
    return r;
  }
  if (!missing.empty()) {
    r.warnings.push_back("no glyph for \"" + missing +
                         "\" (the set needs 122 frames for codes up to 'y'): the prompt leaves them out");
  }
  // The text may be 225 wide and 20 high before it is cut.
  if (kPromptX + width > kScreenWidth || kPromptY + height > kScreenHeight) {
    r.warnings.push_back("the prompt runs past the screen's edge from (95, 180): it is cut at column 319 and row 199");
  }
  return r;
}

// --- the music ---

MemberReport CheckMusic(Data data) {
  MemberReport r;
  std::string error;
  const auto module = modfile::Parse(data, modfile::Form::kPacked, error);
  if (!module) {
    // A file cut short still plays what it has; any other is no module.
    const bool cut = error.starts_with("the patterns end early") || error.starts_with("the data of sample");
    r.shows = cut ? "a module cut short" : "no music";
    (cut ? r.warnings : r.errors)
        .push_back(error + (cut ? ": the player plays silence where it ends" : ": the music plays nothing"));
    return r;
  }
  const auto with_data =
      std::ranges::count_if(module->samples, [](const modfile::Sample& s) { return !s.data.empty(); });
  const std::size_t patterns = module->patterns.size();
  r.shows =
      "a module of " + Counted(static_cast<std::size_t>(with_data), "sample", "samples") + " and " +
      Counted(patterns, "pattern", "patterns") + ", a song of " +
      Counted(std::clamp<std::size_t>(module->song_length, 1, ModuleLoader::kMaxSongLength), "position", "positions");
  if (with_data == 0) r.errors.push_back("no sample has data: the music plays nothing");
  // Patterns count from 0: of 70 stored, 63 to 69 are named. The text spells out the 63, so it has
  // to change along with kMaxPatterns.
  if (patterns > ModuleLoader::kMaxPatterns) {
    r.warnings.push_back("it stores " + std::to_string(patterns) +
                         " patterns, and the player holds 63: patterns 63 to " + std::to_string(patterns - 1) +
                         " are not played as written");
  }
  return r;
}

}  // namespace

MemberReport check_program_member(std::string_view name, std::span<const std::uint8_t> data) {
  // The endings are compared in upper case, as names in kProgramMembers have to be written.
  // Whatever matches none of the three is checked as music, so a new kind of member needs its own
  // line here.
  if (name.ends_with(".PCX")) return CheckPicture(data);
  if (name.ends_with(".BBK")) return CheckSprites(data);
  if (name.ends_with(".JFT")) return CheckFrames(data);
  return CheckMusic(data);
}

MemberReport missing_member(std::string_view name) {
  // In the order of MemberReport's fields: what is shown, no warnings, one error. The error makes
  // check_bank fail.
  return {"not in the bank",
          {},
          {"missing: the program ends with \"File not found in bank: " + std::string(name) + "\""}};
}

}  // namespace trelk::bank
