// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/beside_writer.h"

// Keeps one block in flight on a worker: Wait collects its result, true when none is pending,
// before Start hands over the next.
bool TBesideWriter::Wait() {
    return !Pending_.valid() || Pending_.get();
}

void TBesideWriter::Start(const std::uint8_t* data, std::size_t count, std::uint64_t at,
                          std::uint64_t read) {
    // The old mark opens this block's range; `read` opens the next one's.
    const std::uint64_t from = Released_;
    Released_ = read;
    Pending_ = Thread_.Run([this, data, count, at, from, read] {
        const bool written = Copy_.WriteAt(data, count, at);
        Original_.LetGo(from, read);
        return written;
    });
}
