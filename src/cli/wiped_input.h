// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Standard input through a buffer of the tool's own, wiped at every refill and at the end: the
// master password and a record's password pass through it, and the library's buffer of std::cin
// would keep a copy of them until the program ends.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <streambuf>

class TWipedInput : public std::streambuf {
public:
    // Where the bytes come from: as many as are there, up to the count, 0 at the end, nothing
    // when the read failed.
    using TSource = std::function<std::optional<std::size_t>(char* data, std::size_t count)>;
    explicit TWipedInput(TSource source);
    ~TWipedInput() override;
    TWipedInput(const TWipedInput&) = delete;
    TWipedInput& operator=(const TWipedInput&) = delete;

    // Wipes what has been read of the buffer: a password line once it is taken, so that a
    // command that goes on (a list blocked on its output) holds no copy of it there.
    void WipeRead();

protected:
    int_type underflow() override;

private:
    TSource Source_;
    std::array<char, 16384> Buffer_{};
};

// WipeRead on the stream's buffer, when it is one.
void WipeReadInput(std::istream& in);
