// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the x86 vector paths of the keystream are built: only for x86 processors, and not when
// the build asks for the scalar path alone (VELTRANE_NO_VECTOR).

#if !defined(VELTRANE_NO_VECTOR) && (defined(__x86_64__) || defined(__i386__))
#define VELTRANE_X86_VECTOR 1
#include <immintrin.h>
#else
#define VELTRANE_X86_VECTOR 0
#endif
