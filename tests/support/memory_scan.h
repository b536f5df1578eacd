// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds texts in this process's own memory, every readable mapping of it (the heap, the stacks,
// what was freed and not yet given back), through /proc/self/maps and /proc/self/mem. A text
// searched for is kept with each byte inverted, and compared so, so that neither it nor the
// scan's own buffer ever holds it as it is.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Under AddressSanitizer what is freed waits in its quarantine as it was, and its shadow
// reserves terabytes: the scan is of the program's own allocator, so it runs without it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool MemoryScanApplies = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool MemoryScanApplies = false;
#else
inline constexpr bool MemoryScanApplies = true;
#endif
#else
inline constexpr bool MemoryScanApplies = true;
#endif

class TMarker {
public:
    // A random text of `length` lowercase letters: what folding for the search leaves as it is.
    explicit TMarker(std::size_t length) {
        std::random_device device;
        std::uniform_int_distribution<int> letter('a', 'z');
        for (std::size_t i = 0; i < length; ++i) {
            Inverted_ += static_cast<char>(~letter(device));
        }
    }
    // The text itself, for the program under test; the caller wipes it once handed on.
    std::string Plain() const {
        std::string plain(Inverted_.size(), '\0');
        for (std::size_t i = 0; i < plain.size(); ++i) {
            plain[i] = static_cast<char>(~Inverted_[i]);
        }
        return plain;
    }
    const std::string& Inverted() const { return Inverted_; }
    // The same marker as Qt holds text: UTF-16, little-endian.
    TMarker Utf16() const {
        TMarker wide;
        for (const char c : Inverted_) {
            wide.Inverted_ += c;
            wide.Inverted_ += static_cast<char>(~'\0');
        }
        return wide;
    }

private:
    TMarker() = default;
    std::string Inverted_;
};

// How many times the marker stands in memory now.
inline std::size_t CopiesInMemory(const TMarker& marker) {
    const std::string& needle = marker.Inverted();
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) {
        return static_cast<std::size_t>(-1);
    }
    // The mappings are read whole before any is scanned, so the scan's reading changes none.
    std::vector<std::pair<unsigned long, unsigned long>> regions;
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            std::istringstream fields(line);
            std::string range;
            std::string permissions;
            fields >> range >> permissions;
            // The kernel's own pages cannot be read through the file and hold nothing of ours.
            if (permissions.empty() || permissions[0] != 'r' ||
                line.find("[vvar]") != std::string::npos ||
                line.find("[vsyscall]") != std::string::npos) {
                continue;
            }
            const std::size_t dash = range.find('-');
            regions.emplace_back(std::stoul(range.substr(0, dash), nullptr, 16),
                                 std::stoul(range.substr(dash + 1), nullptr, 16));
        }
    }
    constexpr std::size_t ChunkSize = 1 << 20;
    std::vector<unsigned char> chunk(ChunkSize + needle.size());
    const auto first = static_cast<unsigned char>(~needle[0]);
    std::size_t found = 0;
    for (const auto& [start, end] : regions) {
        // Chunks overlap by the needle's length less one, so no copy is cut in two.
        for (unsigned long at = start; at < end; at += ChunkSize) {
            const std::size_t want =
                std::min<unsigned long>(end - at, ChunkSize + needle.size() - 1);
            std::memset(chunk.data(), 0, chunk.size());
            const ssize_t got = ::pread(memory, chunk.data(), want, static_cast<off_t>(at));
            if (got <= 0) {
                break;
            }
            const auto size = static_cast<std::size_t>(got);
            for (std::size_t i = 0; i + needle.size() <= size; ++i) {
                if (chunk[i] != first) {
                    continue;
                }
                std::size_t k = 1;
                while (k < needle.size() &&
                       chunk[i + k] == static_cast<unsigned char>(~needle[k])) {
                    ++k;
                }
                if (k == needle.size() && i < ChunkSize) {
                    ++found;
                }
            }
        }
    }
    std::memset(chunk.data(), 0, chunk.size());
    ::close(memory);
    return found;
}
