/*
 * Turns segment:offset pointers into raw bytes, either in the RAM array or in the attached
 * device's window. region_of decides which of the two holds a span, or that the span is not
 * allowed; check_span turns a refusal into an exception, ram_run into a length of 0. Wider reads
 * and writes are built from single bytes, each with its own check.
 */
#include "platform/memory.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace trelk {

Memory::Memory() : ram_(kSize) {}

std::optional<Memory::Region> Memory::region_of(FarPtr p, std::size_t size) const {
  const std::uint32_t start = p.linear();
  if (std::size_t{p.offset} + size > 0x10000 || std::size_t{start} + size > kSize) return std::nullopt;
  const bool starts_in = start >= kVideoWindowBase && start < kVideoWindowBase + kVideoWindowSize;
  const bool ends_in =
      size == 0 || (start + size - 1 >= kVideoWindowBase && start + size - 1 < kVideoWindowBase + kVideoWindowSize);
  // Comparing the two ends is enough: the offset test limits a span to 10000h bytes, the size of
  // the window, so it cannot cover the window with both ends outside. 20h bytes from 9FFF0h end at
  // A000Fh and are refused.
  if (starts_in != ends_in && size != 0) return std::nullopt;
  // Without a device the window's range is plain RAM, but its edges still count.
  return (starts_in && video_window_ != nullptr) ? Region::kVideo : Region::kRam;
}

bool Memory::span_fits(FarPtr p, std::size_t size) const { return region_of(p, size).has_value(); }

Memory::Region Memory::check_span(FarPtr p, std::size_t size) const {
  const auto region = region_of(p, size);
  if (!region) {
    throw std::out_of_range("memory span wraps or crosses the video window's edge: " + std::to_string(p.linear()) +
                            "+" + std::to_string(size));
  }
  return *region;
}

std::span<const std::uint8_t> Memory::read_span(FarPtr p, std::size_t size) {
  if (check_span(p, size) == Region::kVideo) {
    return video_window_->read_span(p.linear() - kVideoWindowBase, size);
  }
  return {ram_.data() + p.linear(), size};
}

std::span<std::uint8_t> Memory::write_span(FarPtr p, std::size_t size) {
  if (check_span(p, size) == Region::kVideo) {
    return video_window_->write_span(p.linear() - kVideoWindowBase, size);
  }
  return {ram_.data() + p.linear(), size};
}

std::uint8_t Memory::read8(FarPtr p) { return read_span(p, 1)[0]; }

void Memory::write8(FarPtr p, std::uint8_t value) { write_span(p, 1)[0] = value; }

// Two byte reads, not one span of 2, so that a word may straddle the window's edge or the end of
// its segment, where read_span would throw.
std::uint16_t Memory::read16(FarPtr p) { return static_cast<std::uint16_t>(read8(p) | (read8(p.plus(1)) << 8)); }

std::uint32_t Memory::read32(FarPtr p) { return read16(p) | (std::uint32_t{read16(p.plus(2))} << 16); }

void Memory::write16(FarPtr p, std::uint16_t value) {
  write8(p, static_cast<std::uint8_t>(value));
  write8(p.plus(1), static_cast<std::uint8_t>(value >> 8));
}

void Memory::write32(FarPtr p, std::uint32_t value) {
  write16(p, static_cast<std::uint16_t>(value));
  write16(p.plus(2), static_cast<std::uint16_t>(value >> 16));
}

std::size_t Memory::ram_run(FarPtr p, std::size_t size) const {
  // Offset FFF0h with 40h bytes gives a run of 10h; the caller's next round starts past the wrap.
  const std::size_t run = std::min<std::size_t>(size, 0x10000 - p.offset);
  return region_of(p, run) == Region::kRam ? run : 0;
}

// A run in RAM up to the offset's wrap is copied at once; the video window
// (whose every access is a span of its own) and a run across its edge or the
// end of memory go byte by byte.
void Memory::copy_in(FarPtr p, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const FarPtr at = p.plus(static_cast<std::uint16_t>(done));
    if (const std::size_t run = ram_run(at, bytes.size() - done)) {
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), run, ram_.data() + at.linear());
      done += run;
    } else {
      // Past the end of memory this throws, and the bytes copied before it stay written.
      write8(at, bytes[done++]);
    }
  }
}

void Memory::copy_out(FarPtr p, std::span<std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const FarPtr at = p.plus(static_cast<std::uint16_t>(done));
    if (const std::size_t run = ram_run(at, bytes.size() - done)) {
      std::copy_n(ram_.data() + at.linear(), run, bytes.begin() + static_cast<std::ptrdiff_t>(done));
      done += run;
    } else {
      bytes[done++] = read8(at);
    }
  }
}

}  // namespace trelk
