/*
 * Converts full-screen pictures between PNG and PCX. png_to_pcx settles the size first, then the
 * colours, and writes last, so that a refused picture leaves no output. pcx_to_png writes the
 * picture as the decoder gives it, and warns wherever the file's header or data disagree with
 * that.
 */
#include "picture_commands.h"

#include <string>

#include "art_files.h"
#include "colour_numbers.h"
#include "formats/png_file.h"

namespace trelk::art {

namespace {

using trelk::pcxfile::kScreenHeight;
using trelk::pcxfile::kScreenWidth;

std::string size_text(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The top-left width x height of the picture.
void crop(trelk::PngPicture& png, int width, int height) {
  // An indexed pixel is one colour number; any other takes four bytes, with alpha.
  const std::size_t bytes = png.indexed ? 1 : 4;
  std::vector<std::uint8_t> kept;
  kept.reserve(static_cast<std::size_t>(width) * height * bytes);
  for (int y = 0; y < height; ++y) {
    // Rows are found by the old width: in a four-byte picture 640 wide, row 2 starts at byte 5120.
    // The width and height must therefore change after the loop, and neither may be asked for
    // larger than the picture has.
    const auto row = png.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * png.width * bytes);
    kept.insert(kept.end(), row, row + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(width) * bytes));
  }
  png.pixels = std::move(kept);
  png.width = width;
  png.height = height;
}

}  // namespace

void png_to_pcx(const std::filesystem::path& in, const std::filesystem::path& out, const PcxOptions& options,
                std::ostream& warnings) {
  trelk::PngPicture png = read_png(in);
  const std::string name = in.string();
  if (png.width > kScreenWidth || png.height > kScreenHeight) {
    if (!options.crop) {
      throw Failure(kExitFailed,
                    name + ": " + size_text(png.width, png.height) +
                        " is larger than the screen's 320x200, which is all the program shows (--crop keeps the "
                        "top-left 320x200)");
    }
    // The min leaves a side that already fits: 640x100 becomes 320x100, where asking for 200 rows
    // would read past the last one.
    crop(png, std::min(png.width, kScreenWidth), std::min(png.height, kScreenHeight));
  } else if (png.width < kScreenWidth || png.height < kScreenHeight) {
    warnings << "trelkart: warning: " << name << ": " << size_text(png.width, png.height)
             << " is smaller than the screen: the program shows colour 0 right of it and below it\n";
  }
  std::optional<FilePalette> palette;
  // An unset `palette` makes picture_colours use the picture's own colours.
  if (options.palette) palette = read_palette(*options.palette);
  Colours colours = picture_colours(png, palette, name);
  // The size is that left after any crop, and has to agree with the count of colour numbers.
  write_file(out, trelk::pcxfile::Encode({png.width, png.height, std::move(colours.numbers), colours.palette}));
}

void pcx_to_png(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& warnings) {
  std::string error;
  const auto shown = trelk::pcxfile::Decode(read_file(in), error);
  // Decode gives no picture on failure and leaves the reason in `error`, to which the file's name
  // is added here.
  if (!shown) throw Failure(kExitFailed, in.string() + ": " + error);
  const trelk::pcxfile::Header& h = shown->header;
  const std::string warning = "trelkart: warning: " + in.string() + ": ";
  // This and the checks below warn without stopping: the size fields, not the window, count for
  // the output.
  if (h.window_width != h.width || h.window_height != h.height) {
    warnings << warning << "its window (bytes 4 to 11) says " << size_text(h.window_width, h.window_height)
             << ", but the program takes the size fields (bytes 12 to 15): " << size_text(h.width, h.height) << '\n';
  }
  if (h.bits != 8 || h.planes != 1) {
    warnings << warning << "its header says " << int{h.bits} << " bits in " << int{h.planes}
             << " planes, but the program takes one byte a pixel in one plane (8 bits)\n";
  }
  if (h.width > kScreenWidth || h.height > kScreenHeight) {
    // The header keeps the size that the file claims, while `picture` has the size that is shown,
    // so the two are printed side by side.
    warnings << warning << size_text(h.width, h.height) << " is larger than the screen: the program shows its top-left "
             << size_text(shown->picture.width, shown->picture.height) << '\n';
  }
  if (shown->data_ended) warnings << warning << "its coded rows end before its last row\n";
  const trelk::pcxfile::Picture& p = shown->picture;
  // Takes its size from the decoded picture, not from the header, because `pixels` holds just that
  // many.
  write_file(out, trelk::encode_indexed_png(p.width, p.height, p.pixels, p.palette));
}

}  // namespace trelk::art
