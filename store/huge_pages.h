// Large buffers on huge pages: first touching fresh memory costs one fault per page, and on
// the virtual machines the program meets a fault is dear; a 2 MB page takes 512 of them.
#pragma once
#include <cstddef>

namespace zib::store {

// Asks the kernel to back the whole 2 MB pages inside [p, p + n) with huge pages when they are
// first touched. Advice only: nothing changes for the caller, whatever the kernel does.
void advise_huge_pages(void* p, std::size_t n);

}  // namespace zib::store
