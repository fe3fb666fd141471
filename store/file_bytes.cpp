/*
 * Owns one block from realloc; a move hands it over and leaves the source null and empty, so one
 * object alone frees it.
 */
#include "store/file_bytes.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "store/huge_pages.h"

namespace zib::store {

FileBytes::~FileBytes() { std::free(data_); }

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void FileBytes::reserve(std::size_t total) {
  if (total <= capacity_) return;
  // realloc moves a large block by remapping it, without copying or touching its pages.
  void* grown = std::realloc(data_, total);
  // A failed realloc leaves the old block alone, so the buffer is still whole after the throw.
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = total;
  // The bytes in use are left out: their pages have been touched already.
  advise_huge_pages(data_ + size_, capacity_ - size_);
}

}  // namespace zib::store
