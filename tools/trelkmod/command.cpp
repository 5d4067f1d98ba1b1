#include "command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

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

bool WriteFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto part : parts) {
    out.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(part.size()));
  }
  out.close();
  return !out.fail();
}

CLI::Validator Takes(const std::string& what, std::function<bool(const std::string&)> good) {
  return CLI::Validator(
      [what, good](std::string& value) { return good(value) ? std::string{} : "takes " + what + ", not " + value; },
      what);
}

}  // namespace trelkmod
