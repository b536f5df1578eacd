// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks that after KeepLargeHeap a large malloc block lies in the process heap, that the heap
// spans at least 64 MiB and that it is advised for huge pages. HeapParts collects the heap's
// address ranges from the kernel's listing as THeapPart values, and the test looks for the block's
// address in them. The huge-page check runs only where SystemOffersHugePages finds the feature
// available.
struct THeapPart {
    std::uintptr_t From = 0;
    std::uintptr_t To = 0;
    bool HugePages = false;
};

// The heap's mappings as the kernel lists them, with their huge-page advice.
std::vector<THeapPart> HeapParts() {
    std::vector<THeapPart> parts;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inHeap = false;
    while (std::getline(smaps, line)) {
        if (line.find(" [heap]") != std::string::npos) {
            THeapPart part;
            char dash = 0;
            // A line beginning "1000-3000" gives From 0x1000 and To 0x3000; To is the first
            // address past the mapping.
            std::istringstream(line) >> std::hex >> part.From >> dash >> part.To;
            parts.push_back(part);
            inHeap = true;
        } else if (line.rfind("VmFlags:", 0) == 0) {
            if (inHeap) {
                // The added space lets the flag match even at the end of the line, and the spaces
                // around it keep it from matching part of another word.
                parts.back().HugePages = (line + " ").find(" hg ") != std::string::npos;
            }
            inHeap = false;
        }
    }
    return parts;
}

bool SystemOffersHugePages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    // The kernel puts the active choice in brackets, as in "always [madvise] never". An unreadable
    // file leaves the text empty and counts as not offered.
    return !text.empty() && text.find("[never]") == std::string::npos;
}

TEST(Memory, TheHeapKeepsALargeReserveInHugePages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer brings its own allocator";
#elif !defined(__linux__)
    GTEST_SKIP() << "only the Linux heap is set up";
#endif
    KeepLargeHeap();
    // A list's node table of 16 MiB now comes from the heap, not from a mapping of its own.
    void* volatile block = std::malloc(std::size_t{16} << 20);
    ASSERT_NE(block, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    // The listing is taken while the block is still allocated, because freeing it first could
    // change the heap being measured.
    const std::vector<THeapPart> parts = HeapParts();
    std::free(block);
    bool inHeap = false;
    bool advised = false;
    std::uintptr_t size = 0;
    for (const THeapPart& part : parts) {
        inHeap = inHeap || (address >= part.From && address < part.To);
        advised = advised || part.HugePages;
        size += part.To - part.From;
    }
    EXPECT_TRUE(inHeap);
    EXPECT_GE(size, std::uintptr_t{64} << 20);
    if (SystemOffersHugePages()) {
        EXPECT_TRUE(advised);
    }
}

}  // namespace
