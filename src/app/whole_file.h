#pragma once
// A file of the DOS folder replaced whole: the new bytes go to a file of their
// own beside it, reach the disk, and are then moved over the old file, so that
// at any moment either the old or the new file is there, whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/dos.h"

namespace trelk {

// The DOS error that keeps `target` from being replaced (read-only, not a
// plain file), or 0. A target that is not there yet is no error.
std::uint16_t ReplaceError(Dos& dos, const char* target);

// Writes `bytes` for `target` to a new file under a name no other file has
// (so two runs at once never share one), flushed and closed; `scratch` gets
// its name. The result says what went wrong, or nothing.
std::optional<std::string> WriteBeside(Dos& dos, const char* target, std::span<const std::uint8_t> bytes,
                                       std::string& scratch);

// " (DOS error N)", as the messages about files give it.
std::string DosErrorText(std::uint16_t error);

}  // namespace trelk
