#pragma once
// The 1 MiB of real-mode memory. The video window at A000h is not RAM: a device
// attaches itself there, and reads and writes of that range go to it. Bulk work
// asks for a span once (its bounds checked once) and then works on raw bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/far_ptr.h"
#include "platform/zeroed_pages.h"

namespace trelk {

// What a device offers for the address range it is attached to. Offsets are
// from the start of that range. The read and the write span of the same
// offset may be different memory (separate read and write banks).
class MemoryWindow {
 public:
  virtual ~MemoryWindow() = default;
  virtual std::span<const std::uint8_t> read_span(std::uint32_t offset, std::size_t size) = 0;
  virtual std::span<std::uint8_t> write_span(std::uint32_t offset, std::size_t size) = 0;
};

class Memory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;
  static constexpr std::uint32_t kVideoWindowBase = 0xA0000;
  static constexpr std::uint32_t kVideoWindowSize = 0x10000;

  Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Attaches (or with nullptr detaches) the device behind A000:0000-FFFF.
  void attach_video_window(MemoryWindow* window) { video_window_ = window; }

  std::uint8_t read8(FarPtr p);
  std::uint16_t read16(FarPtr p);
  std::uint32_t read32(FarPtr p);
  void write8(FarPtr p, std::uint8_t value);
  void write16(FarPtr p, std::uint16_t value);
  void write32(FarPtr p, std::uint32_t value);

  // A span of `size` bytes from p. The span may not run past the end of p's
  // segment (offset wrap), past 1 MiB, or across the edge of the video window;
  // such a request is a program fault and throws std::out_of_range.
  std::span<const std::uint8_t> read_span(FarPtr p, std::size_t size);
  std::span<std::uint8_t> write_span(FarPtr p, std::size_t size);
  // True when read_span and write_span would hand out that span.
  bool span_fits(FarPtr p, std::size_t size) const;

  // Byte-wise copies that follow the offset wrap, for small transfers.
  void copy_in(FarPtr p, std::span<const std::uint8_t> bytes);
  void copy_out(FarPtr p, std::span<std::uint8_t> bytes);

 private:
  enum class Region { kRam, kVideo };
  std::optional<Region> region_of(FarPtr p, std::size_t size) const;
  Region check_span(FarPtr p, std::size_t size) const;
  // How many of `size` bytes from p lie in RAM before the offset wraps: all
  // of them up to the wrap, or none when they reach the video window or past 1 MiB.
  std::size_t ram_run(FarPtr p, std::size_t size) const;

  ZeroedPages ram_;
  MemoryWindow* video_window_ = nullptr;
};

}  // namespace trelk
