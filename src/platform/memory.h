// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the process's allocator keeps its memory.

// A list of 100000 passwords in the window is tens of megabytes of small text nodes, and the
// first touch of every 4 KiB page is a fault that costs more than the node it holds. The heap
// takes a large reserve at once, in huge pages where the system offers them, and keeps what
// it has grown to for the next list. Call once, early in the program; elsewhere it does nothing.
void KeepLargeHeap();
