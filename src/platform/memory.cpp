// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

// Included first, as it tells which C library this is.
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void KeepLargeHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    constexpr std::size_t reserve = std::size_t{64} << 20;
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    // Blocks up to 32 MiB (a list's node tables as they double) come from the heap instead of
    // mappings of their own, which would be faulted in page by page and given back when freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(reserve));
    // One block larger than the heap's spare room makes it grow by the whole reserve now.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* volatile probe = std::malloc(std::size_t{1} << 20);
    std::free(probe);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = after & ~(hugePage - 1);
    if (to > from) {
        // Only advice: where the system has no huge pages, the heap stays as it was.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): an address rounded to a page, on purpose.
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#endif
}
