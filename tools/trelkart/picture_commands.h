#pragma once
// trelkart pcx and png: full-screen pictures between PNG and the PCX files
// the program shows. Failures throw Failure; warnings go to `warnings`.
#include <filesystem>
#include <optional>
#include <ostream>

namespace trelk::art {

struct PcxOptions {
  std::optional<std::filesystem::path> palette;  // take this picture's palette
  bool crop = false;                             // keep the top-left 320x200 of a larger picture
};

void png_to_pcx(const std::filesystem::path& in, const std::filesystem::path& out, const PcxOptions& options,
                std::ostream& warnings);
void pcx_to_png(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& warnings);

}  // namespace trelk::art
