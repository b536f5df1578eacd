#pragma once

// File facts the program asks the operating system for.

#include <string>

// True when the file exists and cannot be written: it has no write permission bits at all, or
// the current user may not write it. The bits count on their own because root may write any
// file, yet a file whose bits say "read-only" was meant to stay unchanged.
bool IsReadOnlyFile(const std::string& path);
