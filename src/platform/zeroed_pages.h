#pragma once
// A fixed block of bytes that starts zeroed, taken as fresh pages from the
// system: nothing is written to zero it, and a page the program never touches
// costs neither a page fault nor resident memory.
#include <cstddef>
#include <cstdint>
#include <span>

namespace trelk {

class ZeroedPages {
 public:
  // Throws std::bad_alloc when the system has no room.
  explicit ZeroedPages(std::size_t size);
  ~ZeroedPages();
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // Zeroes `size` bytes from `offset`: whole pages inside the range go back
  // to the system (read as zeros again, resident no more), the rest is written.
  void clear(std::size_t offset, std::size_t size);

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace trelk
