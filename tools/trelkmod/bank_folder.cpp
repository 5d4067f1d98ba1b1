/*
 * Packs one member into a bank file inside a fresh temporary folder, and removes the folder when
 * the object goes.
 */
#include "bank_folder.h"

#include <stdlib.h>

#include <fstream>

#include "bank/bank_format.h"
#include "bank/bank_reader.h"
#include "formats/implode.h"

namespace trelk::mod {

namespace fs = std::filesystem;

BankFolder::BankFolder(std::string_view member_name, std::span<const std::uint8_t> member) {
  std::string pattern = (fs::temp_directory_path() / "trelkmod-XXXXXX").string();
  // mkdtemp() writes the final name over the X's, so it needs a string it may change. On failure
  // path_ stays empty.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  const auto packed = trelk::bank::Implode(member, {});
  const auto entry =
      trelk::bank::SerializeBankEntry(trelk::bank::MakeBankEntry(member_name, static_cast<std::int32_t>(packed.size()),
                                                                 static_cast<std::int32_t>(member.size())));
  std::ofstream out(path_ / trelk::BankReader::kBankName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(entry.data()), static_cast<std::streamsize>(entry.size()));
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  // One check covers the open and both writes. Clearing path_ tells the caller of the failure and
  // leaves the destructor nothing to remove.
  if (!out) {
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
  }
}

BankFolder::~BankFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace trelk::mod
