#pragma once
// A temporary folder holding a bank of one member, for a machine whose bank
// reader finds the member there; the folder is gone with the object.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace trelk::mod {

class BankFolder {
 public:
  BankFolder(std::string_view member_name, std::span<const std::uint8_t> member);
  ~BankFolder();
  BankFolder(const BankFolder&) = delete;
  BankFolder& operator=(const BankFolder&) = delete;

  // Empty when the folder or the bank could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace trelk::mod
