// A file's bytes in a buffer of our own: unlike std::string, making room does not zero-fill
// memory that a read is about to overwrite (for a 100 MB catalogue that fill was a whole
// extra pass over fresh memory).
#pragma once
#include <cstddef>
#include <string_view>

namespace zib::store {

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::size_t size() const { return size_; }
  // What is left past the bytes in use; written by a read, then counted by `grow_size`.
  char* spare() { return data_ + size_; }
  std::size_t spare_size() const { return capacity_ - size_; }
  void grow_size(std::size_t by) { size_ += by; }
  // Room for `total` bytes in all, the bytes in use kept; throws std::bad_alloc.
  void reserve(std::size_t total);

  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace zib::store
