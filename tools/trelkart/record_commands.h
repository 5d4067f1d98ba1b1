#pragma once
// trelkart bbk and jft: a sprite bank or a frame set to a folder of numbered
// PNGs (a shared palette, colour 0 transparent) with the list of its entries,
// and back; and a sheet of equal cells to either file. Failures throw
// Failure; warnings go to `warnings`.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "entry_list.h"

namespace trelk::art {

struct RecordKind {
  const char* what;                        // "sprite bank", "frame set"
  std::size_t loaded;                      // the entries the program's table holds
  std::size_t largest_pixels;              // width x height of the largest entry it loads
  std::string (*note)(std::size_t entry);  // what the program takes the entry for, or ""
};

const RecordKind& sprite_bank_kind();
const RecordKind& frame_set_kind();

struct RecordOptions {
  // To a folder: the palette of the PNGs (default: entry n grey n). Back: the
  // palette the colours of PNGs that are not indexed are found in.
  std::optional<std::filesystem::path> palette;
};

void records_to_folder(const RecordKind& kind, const std::filesystem::path& in, const std::filesystem::path& dir,
                       const RecordOptions& options, std::ostream& warnings);
void folder_to_records(const RecordKind& kind, const std::filesystem::path& dir, const std::filesystem::path& out,
                       const RecordOptions& options, std::ostream& warnings);
// The cells of `sheet` in reading order, left to right and top to bottom.
void sheet_to_records(const RecordKind& kind, const std::filesystem::path& sheet, Size cell,
                      const std::filesystem::path& out, const RecordOptions& options, std::ostream& warnings);

}  // namespace trelk::art
