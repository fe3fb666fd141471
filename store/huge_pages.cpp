#include "store/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace zib::store {

void advise_huge_pages(void* p, std::size_t n) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  // Smaller buffers gain little and would split the allocator's mappings for nothing.
  if (n < 4 * kHuge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = (begin + n) & ~(kHuge - 1);
  if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace zib::store
