#include "command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "system/output_file.h"

namespace trelkmod {

int Fail(const std::string& message) {
  std::cerr << "trelkmod: " << message << '\n';
  return kFailed;
}

std::optional<Bytes> ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  // Read in pieces, so that memory grows with the file and not with the largest allowed.
  Bytes bytes;
  std::error_code size_error;
  const auto size = std::filesystem::file_size(path, size_error);
  if (!size_error) bytes.reserve(std::min<std::uintmax_t>(size, kMostInputBytes + 1));
  std::vector<char> piece(std::size_t{1} << 16);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + in.gcount());
    if (bytes.size() > kMostInputBytes) {
      error = path + ": larger than any module (over " + std::to_string(kMostInputBytes) + " bytes)";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> WriteFile(const std::string& path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
  try {
    trelk::OutputFile out(path);
    for (const auto part : parts) out.write(part);
    out.commit();
    return std::nullopt;
  } catch (const trelk::OutputFileError& error) {
    return error.what();
  }
}

}  // namespace trelkmod
