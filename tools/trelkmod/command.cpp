#include "command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "system/output_file.h"

namespace trelk::mod {

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) throw Failure(kExitFailed, path + ": cannot be read");
  // Read in pieces, so that memory grows with the file and not with the largest allowed.
  Bytes bytes;
  std::error_code size_error;
  const auto size = std::filesystem::file_size(path, size_error);
  if (!size_error) bytes.reserve(std::min<std::uintmax_t>(size, kMostInputBytes + 1));
  std::vector<char> piece(std::size_t{1} << 16);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + in.gcount());
    if (bytes.size() > kMostInputBytes) {
      throw Failure(kExitFailed,
                    path + ": larger than any module (over " + std::to_string(kMostInputBytes) + " bytes)");
    }
  }
  if (in.bad()) throw Failure(kExitFailed, path + ": cannot be read");
  return bytes;
}

void write_file(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts) {
  try {
    trelk::OutputFile out(path);
    for (const auto part : parts) out.write(part);
    out.commit();
  } catch (const trelk::OutputFileError& error) {
    throw Failure(kExitFailed, error.what());
  }
}

}  // namespace trelk::mod
