/*
 * Builds, lists, unpacks, checks and edits banks, and packs or unpacks single raw streams. A bank
 * is walked through a forward stream over its open input: Next gives an entry, whose data may then
 * be passed over, unpacked or copied. Results go to an OutputFile and count only from commit,
 * which stands after the last test, so a throw on the way leaves that output uncommitted. A name
 * meant for a new entry is first upper-cased and checked as a DOS 8.3 name.
 */
#include "bank_commands.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "bank/bank_format.h"
#include "bank/explode.h"
#include "base/count_text.h"
#include "formats/bank_stream.h"
#include "member_check.h"
#include "system/failure.h"
#include "system/input_file.h"
#include "system/output_file.h"

namespace trelk::bank {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// An entry keeps its sizes as signed 32-bit numbers, so neither a member's data nor its packed
// stream may be longer than 2147483647 bytes.
constexpr auto kMaxMemberSize = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// A member counts as text when at least this share of its bytes are printable ASCII or
// line ends and tabs: only then can the ASCII literal code win.
constexpr double kTextShare = 0.9;

std::string quoted(const fs::path& path) { return path.string(); }

Bytes read_file(const fs::path& path) { return read_whole_file(path, kMaxMemberSize, "any member"); }

void write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  OutputFile out(path);
  out.write(bytes);
  out.commit();
}

// The reader inside the stream holds a reference to `input`, which therefore has to outlive it. It
// takes bytes from wherever the input stands, so a second pass needs a rewind and a new stream.
bank::BankStream stream_of(InputFile& input) {
  return bank::BankStream(
      [&input](std::uint8_t* buffer, std::size_t capacity) { return input.read(buffer, capacity); });
}

// Why a member's data does not match its entry, or nothing when it does.
std::optional<std::string> damage_of(const bank::BankEntry& entry, const bank::BoundedExplode& unpacked,
                                     std::uint64_t size) {
  const std::string name{entry.Name()};
  const std::string declared = std::to_string(entry.unpacked_size);
  // Only the first mismatch is told. The size is compared last, once the stream is known to have
  // ended properly: 80 bytes from an entry that says 100 give "unpacks to 80 bytes, entry says
  // 100".
  if (unpacked.overran) return name + ": unpacks past the " + declared + " bytes its entry says";
  if (unpacked.result != bank::ExplodeResult::kDone) return name + ": " + std::string{bank::Describe(unpacked.result)};
  if (size != static_cast<std::uint64_t>(entry.unpacked_size)) {
    return name + ": unpacks to " + std::to_string(size) + " bytes, entry says " + declared;
  }
  return std::nullopt;
}

// The place goes with the entry so that a second pass can walk to the same member again.
struct Listed {
  bank::BankEntry entry;
  std::size_t index = 0;  // among all members of the bank
};

// Every member's entry, with the data passed over: a defect anywhere fails.
std::vector<Listed> list_members(InputFile& input) {
  bank::BankStream stream = stream_of(input);
  std::vector<Listed> members;
  while (const auto entry = stream.Next()) {
    stream.Skip();
    members.push_back({*entry, members.size()});
  }
  return members;
}

// The first member of each name, as the bank reader sees them.
std::vector<Listed> first_of_each_name(const std::vector<Listed>& members) {
  std::vector<Listed> first;
  std::set<std::string> seen;
  for (const auto& member : members) {
    // insert reports false for a name already seen, so later members of that name drop out. Those
    // kept hold their place in the whole bank: of A, A, B the places 0 and 2 remain.
    if (seen.insert(std::string{member.entry.Name()}).second) first.push_back(member);
  }
  return first;
}

// `given` upper-cased, refused (bad usage) unless it is a DOS name; `what` names it in the message.
std::string dos_member_name(const std::string& given, const std::string& what) {
  const std::string name = bank::UpperDosName(given);
  if (name.size() > bank::kBankNameCapacity) {
    throw Failure{kExitUsage, what + "member name " + name + " is longer than 12 characters"};
  }
  if (!bank::IsDosName(name)) throw Failure{kExitUsage, what + name + " is not a DOS 8.3 name"};
  return name;
}

std::string member_name(const fs::path& file) { return dos_member_name(file.filename().string(), quoted(file) + ": "); }

// Of 100 bytes, 90 have to be text; 89 are too few. Empty data is not text, so pack_member tries
// only the binary mode on it.
bool text_like(const Bytes& data) {
  const auto text = std::count_if(data.begin(), data.end(), [](std::uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t';
  });
  return !data.empty() && static_cast<double>(text) >= kTextShare * static_cast<double>(data.size());
}

Bytes pack_member(const Bytes& data, const CreateOptions& options) {
  const auto pack = [&](bank::LiteralMode mode) { return bank::Implode(data, {mode, options.dictionary}); };
  if (options.mode) return pack(*options.mode);
  Bytes binary = pack(bank::LiteralMode::kBinary);
  if (!text_like(data)) return binary;
  Bytes ascii = pack(bank::LiteralMode::kAscii);
  // The ASCII stream has to be strictly smaller; on a tie the binary one stays.
  return ascii.size() < binary.size() ? ascii : binary;
}

// The casts lose nothing because read_file and checked_size have held both sizes to
// kMaxMemberSize.
void append_member(OutputFile& out, const std::string& name, const Bytes& data, const Bytes& packed) {
  const auto entry = bank::SerializeBankEntry(
      bank::MakeBankEntry(name, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(data.size())));
  out.write(entry);
  out.write(packed);
}

// Data that does not compress can pack to more bytes than it had, so the limit in read_file does
// not cover the packed stream.
Bytes checked_size(Bytes bytes, const fs::path& path) {
  if (bytes.size() > kMaxMemberSize) throw Failure{kExitFailed, quoted(path) + ": larger than 2 GiB"};
  return bytes;
}

// 50 packed bytes for 200 give "25.0%", and a member that grew shows more than 100%. An empty
// member gets a dash, as there is nothing to divide by.
std::string ratio(std::int32_t packed, std::int32_t unpacked) {
  if (unpacked == 0) return "-";
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << 100.0 * packed / unpacked << '%';
  return text.str();
}

// The members `names` asks for (all when it is empty), checked before anything is written.
std::vector<Listed> chosen_members(InputFile& input, const fs::path& bank_path, const std::vector<std::string>& names) {
  // The whole bank is read through first, so a defect behind the last wanted member also ends the
  // command before a file is written.
  std::vector<Listed> chosen = first_of_each_name(list_members(input));
  if (!names.empty()) {
    std::vector<Listed> wanted;
    for (const auto& name : names) {
      const std::string upper = bank::UpperDosName(name);
      const auto found =
          std::find_if(chosen.begin(), chosen.end(), [&](const Listed& m) { return m.entry.Name() == upper; });
      if (found == chosen.end()) throw Failure{kExitFailed, quoted(bank_path) + ": no member " + upper};
      wanted.push_back(*found);
    }
    // extract_bank goes forward through the bank once, so the members have to stand in bank order,
    // not in the order asked for. Sorting also puts a member asked for twice, as "a.pcx" and
    // "A.PCX", next to itself, which std::unique needs.
    std::sort(wanted.begin(), wanted.end(), [](const Listed& a, const Listed& b) { return a.index < b.index; });
    wanted.erase(std::unique(wanted.begin(), wanted.end(),
                             [](const Listed& a, const Listed& b) { return a.index == b.index; }),
                 wanted.end());
    chosen = wanted;
  }
  // Each name becomes a file name in the target folder, so one that is not DOS 8.3 refuses the
  // command. When names were given, only those members are tested.
  for (const auto& member : chosen) {
    const std::string name{member.entry.Name()};
    if (!bank::IsDosName(name)) {
      throw Failure{kExitFailed, quoted(bank_path) + ": member name \"" + name + "\" is not a DOS 8.3 name"};
    }
  }
  return chosen;
}

// Copies the bank member by member into `out`, with the edit made (the
// member's data and packed stream for add and replace). `edit`'s names are
// upper-cased already.
void copy_edited(InputFile& input, OutputFile& out, const BankEdit& edit, const Bytes& data, const Bytes& packed) {
  using Kind = BankEdit::Kind;
  bank::BankStream stream = stream_of(input);
  // Works on the member Next gave last, so it has to run before Next is called again.
  const auto copy = [&](const bank::BankEntry& entry) {
    out.write(bank::SerializeBankEntry(entry));
    stream.Copy([&](const std::uint8_t* buffer, std::size_t count) { out.write({buffer, count}); });
  };
  std::size_t changed = 0;
  while (auto entry = stream.Next()) {
    const std::string name{entry->Name()};
    // A clash of names shows only during the copying, when earlier members are already written;
    // the throw keeps edit_bank from committing them.
    if (edit.kind == Kind::kAdd && name == edit.name) {
      throw Failure{kExitFailed, "already has a member " + name + " (replace it)"};
    }
    // This also refuses renaming a member to its own name, such as A.PCX to a.pcx, since both are
    // upper-cased by now.
    if (edit.kind == Kind::kRename && name == edit.new_name) throw Failure{kExitFailed, "already has a member " + name};
    // With members A, B, A, a replace changes the first A and copies the last, while remove and
    // rename act on both.
    if (name != edit.name || (edit.kind == Kind::kReplace && changed > 0)) {
      copy(*entry);
      continue;
    }
    // From here on the member is one to change. Remove writes nothing for it; replace puts the new
    // member in the same position.
    ++changed;
    if (edit.kind == Kind::kReplace) append_member(out, name, data, packed);
    if (edit.kind == Kind::kRename) {
      // Cleared first, so that a shorter name leaves no characters of the old one behind it.
      entry->name_chars.fill(0);
      std::ranges::copy(edit.new_name, entry->name_chars.begin());
      entry->name_length = static_cast<std::uint8_t>(edit.new_name.size());
      copy(*entry);
    }
  }
  if (edit.kind == Kind::kAdd) {
    append_member(out, edit.name, data, packed);
  } else if (changed == 0) {
    throw Failure{kExitFailed, "no member " + edit.name};
  }
}

}  // namespace

int create_bank(const fs::path& bank_path, const std::vector<fs::path>& files, const CreateOptions& options) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  // All names are settled before the output is opened, so bad usage starts no bank. They are
  // compared upper-cased: a/menu.pcx and b/MENU.PCX clash, and only the first of the two would
  // ever be read.
  for (const auto& file : files) {
    names.push_back(member_name(file));
    if (!seen.insert(names.back()).second) {
      throw Failure{kExitUsage, quoted(file) + ": member name " + names.back() + " is given twice"};
    }
  }
  OutputFile out(bank_path);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Bytes data = read_file(files[i]);
    append_member(out, names[i], data, checked_size(pack_member(data, options), files[i]));
  }
  out.commit();
  return kExitDone;
}

int list_bank(const fs::path& bank_path, const Console& console) {
  InputFile input(bank_path);
  bank::BankStream stream = stream_of(input);
  console.out << std::left << std::setw(14) << "NAME" << std::right << std::setw(12) << "PACKED" << std::setw(12)
              << "UNPACKED" << std::setw(8) << "RATIO" << '\n';
  try {
    // Rows go out as the entries are read, so a bank with a defect still lists the members before
    // it and then fails.
    while (const auto entry = stream.Next()) {
      stream.Skip();
      console.out << std::left << std::setw(14) << entry->Name() << std::right << std::setw(12) << entry->packed_size
                  << std::setw(12) << entry->unpacked_size << std::setw(8)
                  << ratio(entry->packed_size, entry->unpacked_size) << '\n';
    }
  } catch (const bank::BankDefect& defect) {
    throw Failure{kExitFailed, quoted(bank_path) + ": " + defect.what()};
  }
  return kExitDone;
}

int extract_bank(const fs::path& bank_path, const std::vector<std::string>& names, const fs::path& dir) {
  InputFile input(bank_path);
  std::vector<Listed> chosen;
  try {
    chosen = chosen_members(input, bank_path, names);
  } catch (const bank::BankDefect& defect) {
    throw Failure{kExitFailed, quoted(bank_path) + ": " + defect.what()};
  }
  input.rewind("extract reads a bank twice");
  fs::create_directories(dir);
  bank::BankStream stream = stream_of(input);
  std::size_t index = 0;
  for (const auto& member : chosen) {
    // `index` counts the entries Next has given in this pass. With C wanted from A, B, C, the loop
    // passes places 0 and 1, and the Next after it gives C at place 2.
    while (index < member.index) {
      if (!stream.Next()) break;
      ++index;
    }
    const auto entry = stream.Next();
    ++index;
    if (!entry || entry->Name() != member.entry.Name()) {
      throw Failure{kExitFailed, quoted(bank_path) + ": the bank changed while it was read"};
    }
    // Each member has an output of its own, committed once its data matches its entry. Damage ends
    // the command, but the files of earlier members stay.
    OutputFile out(dir / std::string{entry->Name()});
    std::uint64_t size = 0;
    const auto unpacked = stream.Unpack([&](const std::uint8_t* buffer, std::size_t count) {
      out.write({buffer, count});
      size += count;
    });
    if (const auto damage = damage_of(*entry, unpacked, size)) throw Failure{kExitFailed, *damage};
    out.commit();
  }
  return kExitDone;
}

int check_bank(const fs::path& bank_path, const Console& console) {
  InputFile input(bank_path);
  bank::BankStream stream = stream_of(input);
  std::size_t members = 0;
  int damaged = 0;
  std::set<std::string> seen;
  std::map<std::string, Bytes> loaded;  // the program's members as it reads them, unpacked
  try {
    while (const auto entry = stream.Next()) {
      const std::string name{entry->Name()};
      // Only the first member of a name is the one the program loads, and data is gathered in
      // memory only for those that check_program_member will look at.
      const bool loads = seen.insert(name).second && std::ranges::find(kProgramMembers, name) != kProgramMembers.end();
      Bytes data;
      std::uint64_t size = 0;
      const auto unpacked = stream.Unpack([&](const std::uint8_t* buffer, std::size_t count) {
        size += count;
        if (loads) data.insert(data.end(), buffer, buffer + count);
      });
      ++members;
      // Damage is counted and the pass goes on, so one run names each damaged member; a BankDefect
      // ends the check instead.
      if (const auto damage = damage_of(*entry, unpacked, size)) {
        console.err << "trelkbank: " << quoted(bank_path) << ": " << *damage << '\n';
        ++damaged;
      } else if (loads) {
        loaded[name] = std::move(data);
      }
    }
  } catch (const bank::BankDefect& defect) {
    throw Failure{kExitFailed, quoted(bank_path) + ": " + defect.what()};
  }
  if (damaged == 0)
    console.out << quoted(bank_path) << ": " << Counted(members, "member", "members") << ", all sound\n";
  bool shows_all = true;
  for (const std::string_view name : kProgramMembers) {
    const auto found = loaded.find(std::string{name});
    if (found == loaded.end() && seen.contains(std::string{name})) continue;  // damaged, said above
    const MemberReport report =
        found == loaded.end() ? missing_member(name) : check_program_member(name, found->second);
    console.out << name << ": " << report.shows << '\n';
    for (const std::string& warning : report.warnings) console.out << name << ": warning: " << warning << '\n';
    for (const std::string& error : report.errors) console.out << name << ": error: " << error << '\n';
    shows_all = shows_all && report.errors.empty();
  }
  // Warnings do not touch the exit code; damage in any member or an error in a report does.
  return damaged == 0 && shows_all ? kExitDone : kExitFailed;
}

int implode_file(const fs::path& in, const fs::path& out, const bank::ImplodeOptions& options) {
  write_file(out, bank::Implode(read_file(in), options));
  return kExitDone;
}

int explode_file(const fs::path& in, const fs::path& out) {
  InputFile input(in);
  OutputFile output(out);
  // Pieces are written while the stream is decoded, and whether it is whole shows only at its end,
  // so the commit waits for kDone.
  const bank::ExplodeResult result =
      bank::Explode([&](std::uint8_t* buffer, std::size_t capacity) { return input.read(buffer, capacity); },
                    [&](const std::uint8_t* buffer, std::size_t count) {
                      output.write({buffer, count});
                    });
  if (result != bank::ExplodeResult::kDone) {
    throw Failure{kExitFailed, quoted(in) + ": " + std::string{bank::Describe(result)}};
  }
  output.commit();
  return kExitDone;
}

int edit_bank(const fs::path& bank_path, const BankEdit& edit, const CreateOptions& options) {
  using Kind = BankEdit::Kind;
  BankEdit upper = edit;
  // Names are checked and the new data packed before the bank is opened, so a bad name or an
  // unreadable file ends the command first.
  upper.name = dos_member_name(edit.name, "");
  if (edit.kind == Kind::kRename) upper.new_name = dos_member_name(edit.new_name, "");
  Bytes data;
  Bytes packed;
  if (edit.kind == Kind::kAdd || edit.kind == Kind::kReplace) {
    data = read_file(edit.file);
    packed = checked_size(pack_member(data, options), edit.file);
  }
  InputFile input(bank_path);
  std::error_code error;
  // Commit moves a new file over this name, which would put a plain file in the place of a pipe or
  // device.
  if (!fs::is_regular_file(bank_path, error)) {
    throw Failure{kExitFailed, quoted(bank_path) + ": not a file, so it cannot be rewritten"};
  }
  OutputFile out(bank_path);
  try {
    copy_edited(input, out, upper, data, packed);
  } catch (const bank::BankDefect& defect) {
    throw Failure{kExitFailed, quoted(bank_path) + ": " + defect.what()};
  } catch (const Failure& failure) {
    // copy_edited does not know the path, so it is put in front here, with the exit code kept.
    throw Failure{failure.exit_code(), quoted(bank_path) + ": " + failure.message()};
  }
  out.commit();
  return kExitDone;
}

}  // namespace trelk::bank
