// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The flags several pages share for the run, in one object the shell owns and hands to the pages
// that need them. Handlers nested inside a long job talk to the job only through these.

#include <QString>

#include <string>

struct TRunState {
    bool CancelRequested = false;  // the user confirmed stopping a list
    bool ListJobActive = false;    // a list is being made
    bool FileJobActive = false;    // a file is being encrypted or decrypted
    std::string LastFilePassword;  // the last password derived from a file; empty after a failure
    QString LastCopiedText;        // what the box held when Copy password was pressed
};
