/*
 * Unpacks a sprite bank or frame set into a folder of PNGs with an entry list, and builds one
 * again from such a folder or from a sheet of equal cells. A RecordKind carries what differs
 * between the two formats, so the three conversions are shared. An entry's place in the list is
 * its index in the file, so order must be kept throughout. Both ways of building pass their pixels
 * through image_of and end in write_records.
 */
#include "record_commands.h"

#include <algorithm>

#include "app/main_sequence.h"
#include "app/sprite_text.h"
#include "art_files.h"
#include "colour_numbers.h"
#include "formats/image_file.h"
#include "formats/png_file.h"
#include "gfx/frames.h"
#include "gfx/sprites.h"

namespace trelk::art {

namespace {

using trelk::imagefile::Image;
namespace fs = std::filesystem;

using trelk::MainSequence;
using trelk::SpriteText;

constexpr std::size_t kDigits = 10;
constexpr std::size_t kNumberDigits = 3;

// The entries the program draws, as the sprite font and the zoom take them.
std::string sprite_note(std::size_t k) {
  if (k >= SpriteText::kFirstLetter && k < SpriteText::kFirstDigit) {
    // The letters count on from the first one's entry: kFirstLetter + 2 is "letter C". They end
    // where the digits start.
    return std::string("letter ") + static_cast<char>('A' + k - SpriteText::kFirstLetter);
  }
  if (k >= SpriteText::kFirstDigit && k < SpriteText::kFirstDigit + kDigits) {
    return std::string("digit ") + static_cast<char>('0' + k - SpriteText::kFirstDigit);
  }
  // Reached by entries outside the letters and digits, whose notes go first.
  if (k == MainSequence::kFirstZoomSprite) return "zoomed into the upper band";
  if (k == MainSequence::kSecondZoomSprite) return "zoomed into the second band";
  if (k == SpriteText::kFullStop) return "full stop";
  return "";
}

std::string frame_note(std::size_t k) {
  // The entry's index is taken as a character code: 65 gives 'A'. Codes outside printable ASCII
  // get no note.
  if (k >= ' ' && k <= '~') return std::string("'") + static_cast<char>(k) + "'";
  return "";
}

std::string size_text(std::size_t width, std::size_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Pads the index with zeros to one width for the whole folder, so that names sort in entry order:
// 7 of 12 entries is "007.png".
std::string numbered(std::size_t k, std::size_t count) {
  std::size_t digits = kNumberDigits;
  // Goes by the highest index, not the count: 1000 entries end at 999 and keep three digits, 1001
  // need four. A count of 0 is caught before the subtraction could wrap.
  for (std::size_t n = count > 0 ? count - 1 : 0; n >= 1000; n /= 10) ++digits;
  std::string name = std::to_string(k);
  // The min keeps the unsigned subtraction from wrapping if the number is longer than the padding.
  return std::string(digits - std::min(digits, name.size()), '0') + name + ".png";
}

Palette8 grey_ramp() {
  Palette8 palette{};
  // Three values in a row share one level: bytes 6, 7 and 8 are all 2, which makes colour 2 the
  // grey 2,2,2.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
  return palette;
}

// The entries past the table and one too large stop or miss the program's loading.
void warn_of_limits(const RecordKind& kind, const std::vector<Image>& images, const std::string& name,
                    std::ostream& warnings) {
  // Stops at the table's size, because a large entry past it is not loaded anyway; the count is
  // warned of below.
  for (std::size_t k = 0; k < images.size() && k < kind.loaded; ++k) {
    const Image& image = images[k];
    if (std::size_t{image.width} * image.height > kind.largest_pixels) {
      warnings << "trelkart: warning: " << name << ": entry " << k << " (" << size_text(image.width, image.height)
               << ") is larger than the program loads, at most " << kind.largest_pixels
               << " pixels: it stops loading there\n";
    }
  }
  if (images.size() > kind.loaded) {
    warnings << "trelkart: warning: " << name << ": " << images.size() << " entries, but the program loads only "
             << kind.loaded << " (0 to " << kind.loaded - 1 << ")\n";
  }
}

// `numbers` must hold width x height values; that is left to the caller. An entry too large is an
// error here, where a file is being built, but a warning when an existing file is unpacked.
Image image_of(const RecordKind& kind, int width, int height, std::vector<std::uint8_t> numbers,
               const std::string& name) {
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kind.largest_pixels) {
    throw Failure(kExitFailed, name + ": " + size_text(width, height) + " is larger than a " + kind.what +
                                   " entry the program loads (at most " + std::to_string(kind.largest_pixels) +
                                   " pixels)");
  }
  // For sides above 0 the limit on the product also bounds each side, so these casts lose nothing
  // while the limit stays below 65536.
  return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), std::move(numbers)};
}

void write_records(const RecordKind& kind, const std::vector<Image>& images, const fs::path& out,
                   std::ostream& warnings) {
  // Both callers have been through image_of or hold entries without pixels, so what can still be
  // warned of here is too many entries.
  warn_of_limits(kind, images, out.string(), warnings);
  write_file(out, trelk::imagefile::Serialize(images));
}

std::optional<FilePalette> palette_of(const RecordOptions& options) {
  if (!options.palette) return std::nullopt;
  return read_palette(*options.palette);
}

}  // namespace

const RecordKind& sprite_bank_kind() {
  // One byte a pixel, so the largest image is the largest record less its header. The object is
  // static, which keeps the returned reference valid.
  static constexpr RecordKind kKind{"sprite bank", trelk::SpriteUnit::kTableSize,
                                    trelk::imagefile::kLargestRecord - trelk::imagefile::kRecordHeader, sprite_note};
  return kKind;
}

const RecordKind& frame_set_kind() {
  // A frame's block takes a paragraph more in 16 bits.
  static constexpr RecordKind kKind{"frame set", trelk::FrameSet::kTableSize,
                                    trelk::imagefile::kLargestRecord - trelk::imagefile::kRecordHeader - 16,
                                    frame_note};
  return kKind;
}

void records_to_folder(const RecordKind& kind, const fs::path& in, const fs::path& dir, const RecordOptions& options,
                       std::ostream& warnings) {
  const Bytes file = read_file(in);
  const auto parsed = trelk::imagefile::Parse(file);
  // Parse reports how many bytes the whole entries take. Anything left over is a cut entry, and
  // the count of whole ones is its index: after three, entry 3.
  if (parsed.whole_bytes != file.size()) {
    throw Failure(kExitFailed, in.string() + ": ends inside entry " + std::to_string(parsed.images.size()) +
                                   ", at byte " + std::to_string(parsed.whole_bytes) + " of " +
                                   std::to_string(file.size()));
  }
  // Read before the folder is made, so that a bad palette file leaves no empty folder behind.
  const Palette8 palette = options.palette ? read_palette(*options.palette).values : grey_ramp();
  warn_of_limits(kind, parsed.images, in.string(), warnings);
  std::error_code ec;
  // A folder that already exists is no error. The error_code form lets a failure be reported as a
  // Failure with the folder's name.
  fs::create_directories(dir, ec);
  if (ec) throw Failure(kExitFailed, dir.string() + ": cannot be made: " + ec.message());
  std::vector<Entry> entries;
  std::vector<std::string> notes;
  for (std::size_t k = 0; k < parsed.images.size(); ++k) {
    const Image& image = parsed.images[k];
    // Added before the branch below, so that notes[k] still belongs to entry k after an entry
    // without pixels.
    notes.push_back(kind.note(k));
    // A PNG cannot have a side of 0, so such an entry lives in the list alone, with its size.
    if (image.pixels.empty()) {
      entries.push_back({"", image.width, image.height});
      continue;
    }
    entries.push_back({numbered(k, parsed.images.size()), 0, 0});
    // The PNG stays indexed, so image_colours gets the same numbers back when the folder is built
    // again, whatever palette was used to show them.
    write_file(dir / entries.back().file, trelk::encode_indexed_png(image.width, image.height, image.pixels, palette,
                                                                    trelk::IndexZero::kTransparent));
  }
  const std::string heading = std::string("# The entries of a ") + kind.what +
                              " in order, one a line: a PNG of this folder, or \"empty WxH\" for an entry\n"
                              "# without pixels. trelkart makes the file again from them.\n";
  const std::string list = format_entries(entries, notes, heading);
  // Written after the PNGs, so a failure among them leaves no new list naming files that are not
  // there.
  write_file(dir / kEntryListName, std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()));
}

void folder_to_records(const RecordKind& kind, const fs::path& dir, const fs::path& out, const RecordOptions& options,
                       std::ostream& warnings) {
  const fs::path list_path = dir / kEntryListName;
  const Bytes list = read_file(list_path);
  const auto entries =
      parse_entries(std::string_view(reinterpret_cast<const char*>(list.data()), list.size()), list_path.string());
  // Read once for all entries. It matters to PNGs that are not indexed; image_colours refuses
  // those if it is absent.
  const auto palette = palette_of(options);
  std::vector<Image> images;
  for (const Entry& entry : entries) {
    if (entry.file.empty()) {
      // Needs no image_of: parse_entries has made sure that one side is 0, so there are no pixels
      // to count.
      images.push_back({entry.width, entry.height, {}});
      continue;
    }
    const fs::path path = dir / entry.file;
    const trelk::PngPicture png = read_png(path);
    // The path is passed to both calls, so a missing colour or an entry too large is reported with
    // its own PNG.
    images.push_back(image_of(kind, png.width, png.height, image_colours(png, palette, path.string()), path.string()));
  }
  write_records(kind, images, out, warnings);
}

void sheet_to_records(const RecordKind& kind, const fs::path& sheet, Size cell, const fs::path& out,
                      const RecordOptions& options, std::ostream& warnings) {
  const trelk::PngPicture png = read_png(sheet);
  const std::string name = sheet.string();
  // The tests for 0 come first, since the remainders would otherwise divide by zero. A sheet with
  // a part of a cell left over is refused, not trimmed.
  if (cell.width == 0 || cell.height == 0 || png.width % cell.width != 0 || png.height % cell.height != 0) {
    throw Failure(kExitFailed, name + ": " + size_text(png.width, png.height) + " does not split into cells of " +
                                   size_text(cell.width, cell.height));
  }
  // The whole sheet is converted before it is split, so a colour not found is reported at its
  // place in the sheet, not in a cell.
  const auto numbers = image_colours(png, palette_of(options), name);
  std::vector<Image> images;
  // Row by row from the top, left to right in each: a 64x32 sheet of 16x16 cells gives 8 entries,
  // and entry 5 starts at 16,16.
  for (int top = 0; top < png.height; top += cell.height) {
    for (int left = 0; left < png.width; left += cell.width) {
      std::vector<std::uint8_t> pixels;
      for (int y = top; y < top + cell.height; ++y) {
        // Rows are a sheet's width apart, not a cell's: in a sheet 64 wide, row 17 of the cell
        // column at 16 starts at 1104.
        const auto row = numbers.begin() + static_cast<std::ptrdiff_t>(y) * png.width + left;
        pixels.insert(pixels.end(), row, row + cell.width);
      }
      images.push_back(image_of(kind, cell.width, cell.height, std::move(pixels), name));
    }
  }
  write_records(kind, images, out, warnings);
}

}  // namespace trelk::art
