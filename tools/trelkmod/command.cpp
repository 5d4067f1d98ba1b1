#include "command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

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
  return Bytes{std::istreambuf_iterator<char>(in), {}};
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

CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good) {
  return CLI::Validator(
      [what, good](std::string& value) { return good(value) ? std::string{} : "takes " + what + ", not " + value; },
      what);
}

}  // namespace trelkmod
