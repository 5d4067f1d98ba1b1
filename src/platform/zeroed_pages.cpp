#include "platform/zeroed_pages.h"

#include <sys/mman.h>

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

ZeroedPages::~ZeroedPages() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace trelk
