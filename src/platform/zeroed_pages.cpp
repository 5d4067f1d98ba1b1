#include "platform/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace trelk {

// mmap rather than calloc: calloc hands out fresh pages only above a threshold
// that glibc raises as blocks are freed, and clears reused memory by writing it.
ZeroedPages::ZeroedPages(std::size_t size) : data_(nullptr), size_(size) {
  if (size_ == 0) return;
  void* pages = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<std::uint8_t*>(pages);
}

void ZeroedPages::clear(std::size_t offset, std::size_t size) {
  offset = std::min(offset, size_);
  size = std::min(size, size_ - offset);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t first = std::min((offset + page - 1) / page * page, offset + size);
  const std::size_t last = std::max((offset + size) / page * page, first);
  std::fill(data_ + offset, data_ + first, std::uint8_t{0});
  std::fill(data_ + last, data_ + offset + size, std::uint8_t{0});
  // A private anonymous page given back reads as zeros at its next touch.
  if (last > first && ::madvise(data_ + first, last - first, MADV_DONTNEED) != 0) {
    std::fill(data_ + first, data_ + last, std::uint8_t{0});
  }
}

ZeroedPages::~ZeroedPages() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace trelk
