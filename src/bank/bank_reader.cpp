/*
 * Finds a member in the bank file, unpacks it to a temporary file and serves reads and seeks from
 * there. BankInit must come first, as it sets both file names. BankOpen then walks the entries,
 * unpacks the match and reopens the temporary file for reading; the read, seek and skip calls work
 * on that one handle. Without an open handle, reads give 0 bytes and seeks do nothing. The end
 * flag compares the file position with the bytes really written, not with the size the entry
 * declares.
 */
#include "bank/bank_reader.h"

#include <algorithm>
#include <array>

#include "bank/bank_format.h"
#include "bank/explode.h"

namespace trelk {

namespace {

// The program path's file name without directory and extension, at most 8 characters.

}  // namespace

BankReader::BankReader(Machine& machine, FatalErrors& fatal_errors) : machine_(machine), fatal_errors_(fatal_errors) {}

void BankReader::BankInit() {
  temp_name_ = Dos::scratch_name_of(machine_.run_time().param_str(0));
  BankFileName = kBankName;
}

// On success the bank is left positioned just behind the entry, at the first packed byte, where
// unpack starts reading. The name must already be in upper case.
bool BankReader::find_member(std::uint16_t bank, const std::string& name, std::int32_t& packed,
                             std::int32_t& unpacked) {
  Dos& dos = machine_.dos();
  std::array<std::uint8_t, bank::kBankEntrySize> raw{};
  for (;;) {
    // An entry cut short by the end of the bank ends the search.
    if (dos.read(bank, raw).value < raw.size()) return false;
    const bank::BankEntry entry = bank::ParseBankEntry(raw);
    // The length is tested as well because Name() cuts an oversized one to 12; without the test, a
    // damaged entry could match.
    if (entry.name_length <= bank::kBankNameCapacity && entry.Name() == name) {
      packed = entry.packed_size;
      unpacked = entry.unpacked_size;
      return true;
    }
    // A negative size would lead the search back over the same entries for ever.
    if (entry.packed_size < 0) return false;
    // Skips only the packed data, since the read has already passed the entry: with a packed size
    // of 100 the next entry starts 126 bytes after this one.
    if (!dos.seek(bank, entry.packed_size, SeekOrigin::kCurrent).ok()) return false;
  }
}

DosResult BankReader::create_temp() {
  Dos& dos = machine_.dos();
  // A fresh file each time: an old one (or a link planted in its place) is never written through.
  dos.erase(temp_name_);
  return dos.create(temp_name_);
}

bool BankReader::unpack(std::uint16_t bank, std::int32_t packed_size, std::int32_t unpacked_size) {
  Dos& dos = machine_.dos();
  RunTime& rt = machine_.run_time();
  const FarPtr work_area = rt.get_mem(kWorkAreaSize);
  const DosResult created = create_temp();
  if (!created.ok()) {
    dos.close(bank);
    fatal_errors_.FatalError(kFatalCode, "Cannot create the temporary file " + temp_name_ + ". (" +
                                             std::to_string(created.error) + ")");
  }
  const auto temp = static_cast<std::uint16_t>(created.value);
  bool whole = true;
  std::int32_t consumed = 0;
  member_length_ = 0;
  const bank::ExplodeReader read = [&](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
    // The limit is tested between blocks, so the last block may take in bytes that follow the
    // member. The bank position afterwards is therefore not the member's end.
    if (consumed >= packed_size) return 0;
    const DosResult got = dos.read(bank, std::span(buffer, capacity));
    consumed += static_cast<std::int32_t>(got.value);
    return got.value;
  };
  const bank::ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
    const DosResult written = dos.write(temp, std::span(buffer, count));
    // Counts what the file really took, even from a short write. Once one write falls short, the
    // flag stays false through later good ones.
    member_length_ += written.value;
    whole = whole && written.ok() && written.value == count;
  };
  // The temporary file never grows past the declared size: a damaged stream could fill the disk.
  bank::ExplodeAtMost(read, write, static_cast<std::uint64_t>(std::max(unpacked_size, 0)));
  const bool closed = dos.close(temp).ok();
  rt.free_mem(work_area, kWorkAreaSize);
  return whole && closed;
}

void BankReader::BankOpen(std::string_view name) {
  const std::string wanted = bank::UpperDosName(name);
  Dos& dos = machine_.dos();
  // The previous member is closed first, because its handle is on the temporary file that unpack
  // erases and creates anew.
  if (handle_open_) dos.close(handle_);
  handle_open_ = false;

  const DosResult bank = dos.open(BankFileName, OpenMode::kRead);
  if (!bank.ok()) {
    fatal_errors_.FatalError(kFatalCode, BankFileName + " bank does not exist. (" + std::to_string(bank.error) + ")");
  }
  const auto bank_handle = static_cast<std::uint16_t>(bank.value);
  std::int32_t packed = 0;
  std::int32_t unpacked = 0;
  if (!find_member(bank_handle, wanted, packed, unpacked)) {
    dos.close(bank_handle);
    fatal_errors_.FatalError(kFatalCode, "File not found in bank: " + wanted);
  }
  const bool whole = unpack(bank_handle, packed, unpacked);
  BankEof = 0;
  BankSize = unpacked;
  dos.close(bank_handle);
  if (!whole) {
    // A member cut short by a full disk would show as a black picture, or worse.
    dos.erase(temp_name_);
    fatal_errors_.FatalError(kFatalCode, "The temporary file " + temp_name_ + " could not be written whole.");
  }
  const DosResult temp = dos.open(temp_name_, OpenMode::kRead);
  handle_ = static_cast<std::uint16_t>(temp.value);
  handle_open_ = temp.ok();
  // With the length at 0 as well, the first read returns 0 bytes and sets BankEof, since position
  // 0 >= length 0.
  if (!handle_open_) member_length_ = 0;
}

std::uint32_t BankReader::position() {
  // Seeking by 0 from the current place moves nothing and returns the position.
  return handle_open_ ? machine_.dos().seek(handle_, 0, SeekOrigin::kCurrent).value : 0;
}

void BankReader::update_eof() { BankEof = position() >= member_length_ ? 1 : 0; }

std::uint16_t BankReader::BankRead(std::span<std::uint8_t> buffer) {
  BankEof = 0;
  // The count is returned in 16 bits, so a larger buffer is filled only up to 65535 bytes; more
  // would wrap the result.
  const std::size_t count = std::min<std::size_t>(buffer.size(), 0xFFFF);
  const std::uint32_t got = handle_open_ ? machine_.dos().read(handle_, buffer.first(count)).value : 0;
  update_eof();
  return static_cast<std::uint16_t>(got);
}

std::uint16_t BankReader::BankRead(FarPtr buffer, std::uint16_t count) {
  return BankRead(machine_.memory().write_span(buffer, count));
}

// BankEof keeps its value through a seek or a skip and is worked out again by the next read.
void BankReader::BankSeek(std::int32_t position) {
  if (handle_open_) machine_.dos().seek(handle_, position, SeekOrigin::kStart);
}

void BankReader::BankSkip(std::int16_t delta) {
  if (handle_open_) machine_.dos().seek(handle_, delta, SeekOrigin::kCurrent);
}

void BankReader::BankClose() { machine_.dos().erase(temp_name_); }

}  // namespace trelk
