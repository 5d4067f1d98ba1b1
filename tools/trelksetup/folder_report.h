#pragma once
// What `trelksetup show` prints: every field of TRELK.CFG by name with its
// meaning, the table's five rows with their checksum state, what is wrong
// with either file, and where gameover will fit the sound card; as text for a
// person or as JSON for a script.
#include <string>

#include "game_folder.h"
#include "host/host_options.h"

namespace trelk::setup {

// Where gameover fits the sound card for the folder: the place ("240h, IRQ
// 5", "none") and why there.
struct CardSeat {
  std::string place;
  std::string reason;
};
// `host` holds the options of the host settings file (default options when
// there is none): its sb or no-sb wins over TRELK.CFG.
CardSeat card_seat(const GameFolder& folder, const HostOptions& host);

std::string report_text(const GameFolder& folder, const CardSeat& card);
std::string report_json(const GameFolder& folder, const CardSeat& card);

// "ok", "checksum wrong" (the program does not show the row) or "name too
// long" (a length byte above 10, which fails the row test too).
std::string row_state(const ScoreEntry& row);

}  // namespace trelk::setup
