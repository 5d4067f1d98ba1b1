/*
 * Pins the 26-byte bank entry byte by byte, the rule for DOS names, and the limits MakeBankEntry
 * puts on a name and its sizes. The entry is compared with literal bytes before it is parsed back,
 * so a mistake made alike in both directions still shows.
 */
#include "bank/bank_format.h"

#include <gtest/gtest.h>

#include <string>

namespace trelk::bank {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BankFormat, EntryLayoutIsLittleEndianAtFixedOffsets) {
  // The mask turns -2 into 0x7FFFFFFE, stored as FE FF FF 7F. Before the two sizes stand five free
  // bytes, the length byte and twelve name bytes padded with zeros.
  BankEntry entry = MakeBankEntry("GOVER.PCX", 0x01020304, -2 & 0x7FFFFFFF);
  entry.free = {1, 2, 3, 4, 5};
  const auto bytes = SerializeBankEntry(entry);
  const Bytes expected = {1,   2,   3, 4, 5, 9,    'G',  'O',  'V',  'E',  'R',  '.',  'P',
                          'C', 'X', 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
  const BankEntry parsed = ParseBankEntry(bytes);
  EXPECT_EQ(parsed.Name(), "GOVER.PCX");
  EXPECT_EQ(parsed.packed_size, 0x01020304);
  EXPECT_EQ(parsed.unpacked_size, 0x7FFFFFFE);
  EXPECT_EQ(parsed.free, entry.free);
}

TEST(BankFormat, DosNames) {
  struct Row {
    const char* name;
    bool valid;
  };
  const Row rows[] = {
      {"GOVER.PCX", true},  {"A", true},      {"TRELK1.JFT", true}, {"12345678.123", true},
      {"lower.pcx", true},  {"NO_EXT", true}, {"!#$%&'()", true},   {"A-B.{}~", true},
      {"", false},          {".PCX", false},  {"NAME.", false},     {"123456789.A", false},
      {"NAME.ABCD", false}, {"A.B.C", false}, {"..", false},        {"../X", false},
      {"A/B", false},       {"A\\B", false},  {"SP ACE", false},    {"TAB\tX", false},
      {"A+B", false},       {"A*B", false},   {"\xE9T\xE9", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsDosName(row.name), row.valid) << row.name;
  EXPECT_EQ(UpperDosName("gover.pcx"), "GOVER.PCX");
  EXPECT_EQ(UpperDosName("\xE9t{}"), "\xE9T{}");
}

TEST(BankFormat, MakeEntryRefusesWhatCannotBeStored) {
  // Thirteen letters are one more than the name field holds; a size may be zero but not negative.
  EXPECT_THROW(MakeBankEntry("THIRTEENCHARS", 0, 0), std::invalid_argument);
  EXPECT_THROW(MakeBankEntry("A", -1, 0), std::invalid_argument);
  EXPECT_NO_THROW(MakeBankEntry("TWELVE.CHARS", 0, 0));
}

}  // namespace
}  // namespace trelk::bank
