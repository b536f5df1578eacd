// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/beside_writer.h"

#include <fcntl.h>

bool TBesideWriter::Wait() {
    return !Pending_.valid() || Pending_.get();
}

void TBesideWriter::Start(const std::uint8_t* data, std::size_t count, std::uint64_t at,
                          std::uint64_t read) {
    const std::uint64_t from = Released_;
    Released_ = read;
    Pending_ = Thread_.Run([this, data, count, at, from, read] {
        const bool written = Copy_.WriteAt(data, count, at);
        ::posix_fadvise(Original_, static_cast<off_t>(from), static_cast<off_t>(read - from),
                        POSIX_FADV_DONTNEED);
        return written;
    });
}
