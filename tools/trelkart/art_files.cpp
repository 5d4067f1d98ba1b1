#include "art_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "formats/png_file.h"
#include "system/output_file.h"

namespace trelk::art {

namespace {

bool is_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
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

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) throw Failure(kExitFailed, path.string() + ": cannot be read");
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  Bytes bytes;
  while (in && bytes.size() <= kLargestInput) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kPiece);
    in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kPiece));
    bytes.resize(at + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw Failure(kExitFailed, path.string() + ": cannot be read");
  if (bytes.size() > kLargestInput) {
    throw Failure(kExitFailed,
                  path.string() + ": larger than any picture (over " + std::to_string(kLargestInput >> 20) + " MiB)");
  }
  return bytes;
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  try {
    trelk::OutputFile out(path);
    out.write(bytes);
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
    palette.entries = std::min(png.palette.size() / 3, palette.entries);
    std::copy_n(png.palette.begin(), palette.entries * 3, palette.values.begin());
    return palette;
  }
  const std::size_t size = palette.values.size();
  if (bytes.size() < trelk::pcxfile::kHeaderBytes + size) {
    throw Failure(kExitFailed, path.string() + ": neither a PNG nor a PCX picture with a palette (too short)");
  }
  std::copy(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end(), palette.values.begin());
  return palette;
}

}  // namespace trelk::art
