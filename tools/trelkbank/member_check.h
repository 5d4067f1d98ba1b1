#pragma once
// What the program will show or play of each bank member it loads, read as
// its loaders read them, and what is wrong with it: an error where the
// program ends or shows (or plays) nothing of the member, a warning where it
// shows something other than the file seems to mean.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::bank {

// The members the program loads, in the order it loads them.
inline constexpr std::array<std::string_view, 6> kProgramMembers = {"GOVER.PCX",   "TOP5.BBK",  "TRELK1.JFT",
                                                                    "HISCORE.4MD", "STARS.PCX", "TERMINAL.PCX"};

struct MemberReport {
  std::string shows;  // "a picture of 320x200 in 24 colours"
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

// `name` is one of kProgramMembers; `data` the member unpacked.
MemberReport check_program_member(std::string_view name, std::span<const std::uint8_t> data);
// A member the program loads that the bank does not hold.
MemberReport missing_member(std::string_view name);

}  // namespace trelk::bank
