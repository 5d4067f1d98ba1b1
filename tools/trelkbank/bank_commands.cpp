#include "bank_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>

#include "bank/bank_format.h"
#include "bank/explode.h"

namespace trelk::tools {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Ends a command: the exit code and the whole message.
struct Failure {
  int code;
  std::string message;
};

constexpr auto kMaxMemberSize = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

std::string Quoted(const fs::path& path) { return path.string(); }

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{kExitBadData, Quoted(path) + ": cannot open: " + std::strerror(errno)};
  try {
    Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) throw Failure{kExitBadData, Quoted(path) + ": read error"};
    return bytes;
  } catch (const std::ios_base::failure& error) {  // a directory, or a failing device
    throw Failure{kExitBadData, Quoted(path) + ": cannot read: " + error.code().message()};
  }
}

// Writes through a temporary file beside the target, so a failure never leaves half a file.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure{kExitBadData, Quoted(path) + ": cannot create: " + std::strerror(errno)};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw Failure{kExitBadData, Quoted(path) + ": write error"};
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    throw Failure{kExitBadData, Quoted(path) + ": cannot replace the file"};
  }
}

// The member's data, checked against its entry.
Bytes Unpack(const bank::BankMember& member) {
  Bytes out;
  const bank::ExplodeResult result = bank::Explode(member.packed, out);
  const std::string name{member.entry.Name()};
  if (result != bank::ExplodeResult::kDone) throw Failure{kExitBadData, name + ": " + std::string{bank::Describe(result)}};
  if (out.size() != static_cast<std::size_t>(member.entry.unpacked_size)) {
    throw Failure{kExitBadData, name + ": unpacks to " + std::to_string(out.size()) + " bytes, entry says " +
                                    std::to_string(member.entry.unpacked_size)};
  }
  return out;
}

bank::BankScan ScanWholeBank(const fs::path& path, const Bytes& bytes) {
  bank::BankScan scan = bank::ScanBank(bytes);
  if (!scan.defect.empty()) throw Failure{kExitBadData, Quoted(path) + ": " + scan.defect};
  return scan;
}

// The first member of each name, as the bank reader sees them.
std::vector<const bank::BankMember*> FirstOfEachName(const bank::BankScan& scan) {
  std::vector<const bank::BankMember*> members;
  std::set<std::string_view> seen;
  for (const auto& member : scan.members) {
    if (seen.insert(member.entry.Name()).second) members.push_back(&member);
  }
  return members;
}

std::string MemberName(const fs::path& file) {
  const std::string name = bank::UpperDosName(file.filename().string());
  if (name.size() > bank::kBankNameCapacity) {
    throw Failure{kExitUsage, Quoted(file) + ": member name " + name + " is longer than 12 characters"};
  }
  if (!bank::IsDosName(name)) throw Failure{kExitUsage, Quoted(file) + ": " + name + " is not a DOS 8.3 name"};
  return name;
}

void AppendMember(Bytes& bank_bytes, const std::string& name, const Bytes& data, const Bytes& packed) {
  const auto entry = bank::SerializeBankEntry(bank::MakeBankEntry(
      name, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(data.size())));
  bank_bytes.insert(bank_bytes.end(), entry.begin(), entry.end());
  bank_bytes.insert(bank_bytes.end(), packed.begin(), packed.end());
}

Bytes CheckedSize(Bytes bytes, const fs::path& path) {
  if (bytes.size() > kMaxMemberSize) throw Failure{kExitBadData, Quoted(path) + ": larger than 2 GiB"};
  return bytes;
}

int Report(const Failure& failure, const Console& console) {
  console.err << "trelkbank: " << failure.message << '\n';
  return failure.code;
}

template <typename Command>
int Guarded(const Console& console, Command command) {
  try {
    return command();
  } catch (const Failure& failure) {
    return Report(failure, console);
  } catch (const fs::filesystem_error& error) {
    return Report({kExitBadData, error.what()}, console);
  }
}

std::string Ratio(std::int32_t packed, std::int32_t unpacked) {
  if (unpacked == 0) return "-";
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << 100.0 * packed / unpacked << '%';
  return text.str();
}

}  // namespace

int CreateBank(const fs::path& bank_path, const std::vector<fs::path>& files, const bank::ImplodeOptions& options,
               const Console& console) {
  return Guarded(console, [&] {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& file : files) {
      names.push_back(MemberName(file));
      if (!seen.insert(names.back()).second) {
        throw Failure{kExitUsage, Quoted(file) + ": member name " + names.back() + " is given twice"};
      }
    }
    Bytes bank_bytes;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const Bytes data = CheckedSize(ReadFile(files[i]), files[i]);
      const Bytes packed = CheckedSize(bank::Implode(data, options), files[i]);
      AppendMember(bank_bytes, names[i], data, packed);
    }
    WriteFile(bank_path, bank_bytes);
    return kExitDone;
  });
}

int ListBank(const fs::path& bank_path, const Console& console) {
  return Guarded(console, [&] {
    const Bytes bytes = ReadFile(bank_path);
    const bank::BankScan scan = bank::ScanBank(bytes);
    console.out << std::left << std::setw(14) << "NAME" << std::right << std::setw(12) << "PACKED" << std::setw(12)
                << "UNPACKED" << std::setw(8) << "RATIO" << '\n';
    for (const auto& member : scan.members) {
      const auto& entry = member.entry;
      console.out << std::left << std::setw(14) << entry.Name() << std::right << std::setw(12) << entry.packed_size
                  << std::setw(12) << entry.unpacked_size << std::setw(8)
                  << Ratio(entry.packed_size, entry.unpacked_size) << '\n';
    }
    if (!scan.defect.empty()) throw Failure{kExitBadData, Quoted(bank_path) + ": " + scan.defect};
    return kExitDone;
  });
}

int ExtractBank(const fs::path& bank_path, const std::vector<std::string>& names, const fs::path& dir,
                const Console& console) {
  return Guarded(console, [&] {
    const Bytes bytes = ReadFile(bank_path);
    const bank::BankScan scan = ScanWholeBank(bank_path, bytes);
    std::vector<const bank::BankMember*> chosen = FirstOfEachName(scan);
    if (!names.empty()) {
      std::vector<const bank::BankMember*> wanted;
      for (const auto& name : names) {
        const std::string upper = bank::UpperDosName(name);
        const auto found = std::find_if(chosen.begin(), chosen.end(),
                                        [&](const bank::BankMember* m) { return m->entry.Name() == upper; });
        if (found == chosen.end()) throw Failure{kExitBadData, Quoted(bank_path) + ": no member " + upper};
        wanted.push_back(*found);
      }
      chosen = wanted;
    }
    // Names come from the bank, so they are checked before anything is written.
    for (const auto* member : chosen) {
      const std::string name{member->entry.Name()};
      if (!bank::IsDosName(name)) {
        throw Failure{kExitBadData, Quoted(bank_path) + ": member name \"" + name + "\" is not a DOS 8.3 name"};
      }
    }
    fs::create_directories(dir);
    for (const auto* member : chosen) {
      const fs::path target = dir / std::string{member->entry.Name()};
      if (fs::is_symlink(target)) throw Failure{kExitBadData, Quoted(target) + ": is a symbolic link, not replaced"};
      WriteFile(target, Unpack(*member));
    }
    return kExitDone;
  });
}

int CheckBank(const fs::path& bank_path, const Console& console) {
  return Guarded(console, [&] {
    const Bytes bytes = ReadFile(bank_path);
    const bank::BankScan scan = ScanWholeBank(bank_path, bytes);
    int damaged = 0;
    for (const auto& member : scan.members) {
      try {
        Unpack(member);
      } catch (const Failure& failure) {
        Report({kExitBadData, Quoted(bank_path) + ": " + failure.message}, console);
        ++damaged;
      }
    }
    if (damaged > 0) return kExitBadData;
    console.out << Quoted(bank_path) << ": " << scan.members.size() << " members, all sound\n";
    return kExitDone;
  });
}

int ImplodeFile(const fs::path& in, const fs::path& out, const bank::ImplodeOptions& options,
                const Console& console) {
  return Guarded(console, [&] {
    WriteFile(out, bank::Implode(CheckedSize(ReadFile(in), in), options));
    return kExitDone;
  });
}

int ExplodeFile(const fs::path& in, const fs::path& out, const Console& console) {
  return Guarded(console, [&] {
    Bytes data;
    const bank::ExplodeResult result = bank::Explode(ReadFile(in), data);
    if (result != bank::ExplodeResult::kDone) {
      throw Failure{kExitBadData, Quoted(in) + ": " + std::string{bank::Describe(result)}};
    }
    WriteFile(out, data);
    return kExitDone;
  });
}

}  // namespace trelk::tools
