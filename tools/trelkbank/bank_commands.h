// The commands of trelkbank. Each returns the exit code, kExitDone, or kExitFailed for a check
// that found damage; what ends a command throws Failure: kExitFailed for bad data (or a file
// that cannot be read or written), kExitUsage for a bad name. Listings go to `out`, what a
// check finds wrong to `err`. Banks are read as streams; every output is written as OutputFile
// writes (beside and moved over; a link at its name refused).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "formats/implode.h"

namespace trelk::bank {

struct Console {
  std::ostream& out;
  std::ostream& err;
};

// The literal mode forced for every member, or, when not given, chosen per member: a
// text-like member is packed both ways and keeps the smaller stream.
struct CreateOptions {
  bank::Dictionary dictionary = bank::Dictionary::k4096;
  std::optional<bank::LiteralMode> mode;
};

// Packs each file into a member named after the file without its directory, upper-cased.
int create_bank(const std::filesystem::path& bank, const std::vector<std::filesystem::path>& files,
                const CreateOptions& options);
int list_bank(const std::filesystem::path& bank, const Console& console);
// Unpacks the named members (all when `names` is empty) into `dir`, which is created if missing.
int extract_bank(const std::filesystem::path& bank, const std::vector<std::string>& names,
                 const std::filesystem::path& dir);
int check_bank(const std::filesystem::path& bank, const Console& console);

// One change of a bank. Each acts on the member of `name` that the program
// reads, the first of that name; `remove` and `rename` on every member of it,
// so that no later one comes to light. The other members are copied as they
// are, and the whole new bank is written beside the old one and moved over.
struct BankEdit {
  enum class Kind { kAdd, kReplace, kRemove, kRename };
  Kind kind;
  std::string name;
  std::filesystem::path file;  // add, replace: the new member's data
  std::string new_name;        // rename
};
int edit_bank(const std::filesystem::path& bank, const BankEdit& edit, const CreateOptions& options);
// One raw packed stream, no bank around it.
int implode_file(const std::filesystem::path& in, const std::filesystem::path& out,
                 const bank::ImplodeOptions& options);
int explode_file(const std::filesystem::path& in, const std::filesystem::path& out);

}  // namespace trelk::bank
