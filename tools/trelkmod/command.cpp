#include "command.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/output_file.h"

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
  Bytes bytes(kMostInputBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMostInputBytes) {
    error = path + ": larger than any module (over " + std::to_string(kMostInputBytes) + " bytes)";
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
