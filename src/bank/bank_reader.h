#pragma once
// The bank reader: finds a member of the resource bank, unpacks it into the
// temporary file and offers it as a stream. One member is open at a time.
// Nothing is cached: every BankOpen searches the bank from its start.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "support/fatal_error.h"

namespace trelk {

class BankReader {
 public:
  static constexpr const char* kBankName = "trelk.-0";
  static constexpr std::uint16_t kWorkAreaSize = 35256;
  static constexpr std::uint8_t kFatalCode = 255;

  BankReader(Machine& machine, FatalErrors& fatal_errors);

  // Start-up step: the temporary file is named after the program file.
  void BankInit();
  // Ends the program through FatalError when the bank or the member is
  // missing, or when the temporary file cannot take the member whole. The
  // temporary file is the machine's own (Dos::keep_private): never in the game
  // folder, never shared with another run there.
  void BankOpen(std::string_view name);
  // Up to buffer.size() bytes (at most 65535) from the current position; fewer
  // only at the end of the member.
  std::uint16_t BankRead(std::span<std::uint8_t> buffer);
  // The same into the machine's memory, which must not wrap the segment.
  std::uint16_t BankRead(FarPtr buffer, std::uint16_t count);
  void BankSeek(std::int32_t position);
  void BankSkip(std::int16_t delta);
  // Erases the temporary file; the handle is closed by the next BankOpen.
  void BankClose();

  const std::string& temp_file_name() const { return temp_name_; }

  std::string BankFileName;
  std::int32_t BankSize = 0;  // unpacked size of the open member, from its entry
  std::uint8_t BankEof = 0;   // 1 when the last read ended at the member's end

 private:
  bool find_member(std::uint16_t bank, const std::string& name, std::int32_t& packed, std::int32_t& unpacked);
  // The temporary file, new.
  DosResult create_temp();
  // False when the temporary file did not take all of the member.
  bool unpack(std::uint16_t bank, std::int32_t packed_size, std::int32_t unpacked_size);
  std::uint32_t position();
  void update_eof();

  Machine& machine_;
  FatalErrors& fatal_errors_;
  std::string temp_name_;
  std::uint16_t handle_ = 0;
  bool handle_open_ = false;
  std::uint32_t member_length_ = 0;  // what the temporary file holds
};

}  // namespace trelk
