// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a program that holds passwords asks of the system about itself, first thing at start.

// No core file is ever written, and other programs of the same user cannot read the process's
// memory: a crash or `kill -ABRT` would otherwise put the master password and every record's
// password on the disk.
void KeepOutOfCoreDumps();

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so the next file the
// program opens never takes their number and receives what was meant for the terminal.
void EnsureStandardDescriptors();

// Whether a window can be shown: an X or Wayland display is named, or the toolkit is told which
// platform to use (QT_QPA_PLATFORM, offscreen or a virtual display). Without one the toolkit
// would abort with words of its own.
bool DisplayAvailable();
