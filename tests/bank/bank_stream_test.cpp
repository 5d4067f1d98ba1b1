/*
 * Builds small banks in memory, each member an entry followed by its packed bytes, and checks how
 * ScanBank splits them. A scan gives the members found up to the first defect, and a text for that
 * defect that is empty when the bank is sound. The packed data is filler, since the scan judges
 * sizes and names and unpacks nothing.
 */
#include "formats/bank_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bank_builder.h"

namespace trelk::bank {
namespace {

using Bytes = std::vector<std::uint8_t>;
using trelk::testing::BankScan;
using trelk::testing::ScanBank;

// The number of bytes written is separate from the entry's own packed_size, so a test can declare
// more data than it supplies.
void Append(Bytes& bank, const BankEntry& entry, std::size_t packed_bytes) {
  const auto bytes = SerializeBankEntry(entry);
  bank.insert(bank.end(), bytes.begin(), bytes.end());
  bank.insert(bank.end(), packed_bytes, 0xAA);
}

TEST(BankStream, SplitsMembersAndKeepsDuplicates) {
  Bytes bank;
  Append(bank, MakeBankEntry("A.PCX", 5, 10), 5);
  Append(bank, MakeBankEntry("EMPTY", 4, 0), 4);
  Append(bank, MakeBankEntry("A.PCX", 4, 1), 4);
  const BankScan scan = ScanBank(bank);
  EXPECT_TRUE(scan.defect.empty()) << scan.defect;
  ASSERT_EQ(scan.members.size(), 3u);
  EXPECT_EQ(scan.members[1].offset, 26u + 5u);
  EXPECT_EQ(scan.members[1].packed.size(), 4u);
  // Offsets count from the start of the bank to a member's entry: two entries of 26 bytes and 5 +
  // 4 packed bytes give 61.
  EXPECT_EQ(scan.members[2].offset, 2 * 26u + 9u);
  // The packed data is a view into the bank's own bytes, not a copy, so the bank must outlive the
  // scan.
  EXPECT_EQ(scan.members[2].packed.data(), bank.data() + 3 * 26 + 9);
  EXPECT_TRUE(ScanBank({}).members.empty());
  EXPECT_TRUE(ScanBank({}).defect.empty());
}

TEST(BankStream, StopsAtTheFirstDefect) {
  Bytes good;
  // 26 bytes of entry and 4 of data put each bad tail at offset 30, the number in the messages
  // below.
  Append(good, MakeBankEntry("FIRST", 4, 5), 4);
  struct Row {
    const char* name;
    Bytes tail;
    const char* defect;
  };
  // MakeBankEntry throws on such names and sizes, so the entries are made valid first and spoiled
  // afterwards.
  BankEntry long_name = MakeBankEntry("X", 0, 0);
  long_name.name_length = 13;
  BankEntry negative = MakeBankEntry("NEG", 0, 0);
  negative.packed_size = -1;
  BankEntry negative_unpacked = MakeBankEntry("NEG", 0, 0);
  negative_unpacked.unpacked_size = -5;
  Bytes past_end;
  // The declared size is the largest signed 32-bit number; added to an offset in 32 bits it would
  // overflow instead of passing the end.
  Append(past_end, MakeBankEntry("PAST", 0x7FFFFFFF, 1), 4);
  Bytes long_name_bytes;
  Append(long_name_bytes, long_name, 0);
  Bytes negative_bytes;
  Append(negative_bytes, negative, 0);
  Bytes negative_unpacked_bytes;
  Append(negative_unpacked_bytes, negative_unpacked, 0);
  Bytes short_bytes;  // under the header and the end code, as a run of empty entries
  Append(short_bytes, MakeBankEntry("SHORT", 3, 0), 3);
  const Row rows[] = {
      {"cut entry", Bytes(25, 0), "entry at offset 30 is cut short (25 of 26 bytes)"},
      {"long name", long_name_bytes, "entry at offset 30: name length 13 is over 12"},
      {"negative packed", negative_bytes, "entry at offset 30 (NEG): negative size"},
      {"negative unpacked", negative_unpacked_bytes, "entry at offset 30 (NEG): negative size"},
      {"past the end", past_end, "entry at offset 30 (PAST): packed data runs past the end of the bank"},
      {"shorter than any stream", short_bytes, "entry at offset 30 (SHORT): packed size 3 is shorter than any stream"},
  };
  for (const Row& row : rows) {
    Bytes bank = good;
    bank.insert(bank.end(), row.tail.begin(), row.tail.end());
    const BankScan scan = ScanBank(bank);
    EXPECT_EQ(scan.defect, row.defect) << row.name;
    ASSERT_EQ(scan.members.size(), 1u) << row.name;
    EXPECT_EQ(scan.members[0].entry.Name(), "FIRST") << row.name;
  }
}

}  // namespace
}  // namespace trelk::bank
