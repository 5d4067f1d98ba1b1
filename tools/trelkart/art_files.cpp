/*
 * Reads whole files up to a size limit, writes them through an OutputFile that counts only once
 * committed, and takes pictures and palettes out of the bytes. PNG decoding for both read_png and
 * read_palette goes through one wrapper, so a refused picture is reported with its path.
 * read_palette tells a PNG from a PCX by the leading bytes, not by the file's extension.
 */
#include "art_files.h"

#include <algorithm>
#include <stdexcept>

#include "formats/png_file.h"
#include "system/input_file.h"
#include "system/output_file.h"

namespace trelk::art {

namespace {

bool is_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length is tested first, so a file shorter than the signature is not read past its end.
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

trelk::PngPicture decode_png(const std::filesystem::path& path, const Bytes& bytes) {
  try {
    return trelk::decode_png(bytes);
  } catch (const std::runtime_error& error) {  // libpng's refusal
    throw Failure(kExitFailed, path.string() + ": " + error.what());
  }
}

}  // namespace

Bytes read_file(const std::filesystem::path& path) { return read_whole_file(path, kLargestInput, "any picture"); }

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  try {
    trelk::OutputFile out(path);
    out.write(bytes);
    // If write throws, control never gets here and the output stays uncommitted.
    out.commit();
  } catch (const trelk::OutputFileError& error) {
    throw Failure(kExitFailed, error.what());
  }
}

trelk::PngPicture read_png(const std::filesystem::path& path) { return decode_png(path, read_file(path)); }

FilePalette read_palette(const std::filesystem::path& path) {
  const Bytes bytes = read_file(path);
  FilePalette palette;
  if (is_png(bytes)) {
    const trelk::PngPicture png = decode_png(path, bytes);
    if (!png.indexed)
      throw Failure(kExitFailed, path.string() + ": a PNG without a palette (it is not an indexed PNG)");
    // Three bytes make an entry: a 48-byte PNG palette gives 16 entries. The min keeps the copy
    // inside the 256 entries of `values`.
    palette.entries = std::min(png.palette.size() / 3, palette.entries);
    std::copy_n(png.palette.begin(), palette.entries * 3, palette.values.begin());
    return palette;
  }
  const std::size_t size = palette.values.size();
  // Requires room for the header as well as the palette, so the last 768 bytes cannot overlap the
  // header.
  if (bytes.size() < trelk::pcxfile::kHeaderBytes + size) {
    throw Failure(kExitFailed, path.string() + ": neither a PNG nor a PCX picture with a palette (too short)");
  }
  std::copy(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end(), palette.values.begin());
  return palette;
}

}  // namespace trelk::art
