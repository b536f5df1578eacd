// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/wiped_input.h"

#include <ios>
#include <istream>

#include "core/secret_text.h"

// Feeds a stream from a callback through one fixed buffer and wipes that buffer before each refill
// and on destruction. WipeRead clears just the consumed part in between, so input buffered ahead
// stays readable.
TWipedInput::TWipedInput(TSource source) : Source_(std::move(source)) {}

TWipedInput::~TWipedInput() {
    WipeMemory(Buffer_.data(), Buffer_.size());
}

void TWipedInput::WipeRead() {
    // Before the first refill the get area is null, so there is nothing to wipe.
    if (eback() != nullptr && gptr() > eback()) {
        WipeMemory(eback(), static_cast<std::size_t>(gptr() - eback()));
    }
}

TWipedInput::int_type TWipedInput::underflow() {
    WipeMemory(Buffer_.data(), Buffer_.size());
    const std::optional<std::size_t> got = Source_(Buffer_.data(), Buffer_.size());
    // A failed read is no end of the data: the stream turns bad, which a reader can tell.
    if (!got) {
        throw std::ios_base::failure("standard input");
    }
    if (*got == 0) {
        setg(Buffer_.data(), Buffer_.data(), Buffer_.data());
        return traits_type::eof();
    }
    setg(Buffer_.data(), Buffer_.data(), Buffer_.data() + *got);
    // to_int_type keeps a 0xFF byte distinct from eof.
    return traits_type::to_int_type(Buffer_[0]);
}

void WipeReadInput(std::istream& in) {
    if (auto* wiped = dynamic_cast<TWipedInput*>(in.rdbuf())) {
        wiped->WipeRead();
    }
}
