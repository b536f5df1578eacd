// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One generation request: the mode and the settings of every mode, the ranges and defaults that
// the window and the command line share, and the one function that makes one result from it.

#include <optional>
#include <string>
#include <string_view>

#include "core/text_tables.h"
#include "generate/login.h"
#include "generate/masks.h"
#include "generate/memorable.h"
#include "generate/random_password.h"
#include "generate/word_lists.h"

// The eight modes, by their index in the mode box.
enum TGeneratorMode {
    ModeNormal = 0,
    ModeLogins = 1,
    ModeMemorable = 2,
    ModeFile = 3,
    ModeWifi = 4,
    ModeSerial = 5,
    ModeInversion = 6,
    ModeOwnMask = 7,
};
inline constexpr int ModeCount = 8;

// How many results a list makes, where it starts, and the step of its box.
inline constexpr TRange ListSizes{1, 99999};
inline constexpr int DefaultListSize = 50;
inline constexpr int ListSizeStep = 15;
// The longest masks and inversion word the boxes take.
inline constexpr int MaskMaxLength = 120;
inline constexpr int InversionTextMaxLength = 50;

// The length box's range and value when a mode is chosen; nothing where the box is left alone.
struct TModeLength {
    TRange Range;
    int Value;
};
std::optional<TModeLength> ModeLength(int mode);

// Modes that make lists; the file and inversion modes make one result only.
bool ModeMakesLists(int mode);

struct TGenerationRequest {
    TGeneratorMode Mode = ModeNormal;
    TRandomPasswordSettings Random;                      // modes 0 and 4
    TLoginSettings Login;                                // mode 1
    TMemorableSettings Memorable{PresetWordLists()[0]};  // mode 2, and the [b] token of mode 7
    std::string SerialMask{DefaultSerialMask};           // mode 5
    std::string OwnMask{DefaultOwnMask};                 // mode 7
    std::string InversionText;                           // mode 6
};

// Why a request gave no result.
enum class TGenerationStop {
    None,
    EmptyPool,          // modes 0 and 4: no character set ticked
    NoWords,            // mode 2: the words text is empty
    TooFewWords,        // mode 2: the words text is shorter than four characters
    NoMemorableResult,  // mode 2: no attempt made more than four characters
    FileMode,           // mode 3: the password comes from choosing a file
};

struct TGenerationOutcome {
    std::string Text;  // the result, code page 1251; empty when stopped
    TGenerationStop Stop = TGenerationStop::None;
    bool Made() const { return Stop == TGenerationStop::None; }
};

// The message that tells the user of a stop, where there is one.
std::optional<TMessageId> StopMessage(TGenerationStop stop);

// Whether a list goes on with its next item after an item stopped this way: it does after an
// empty words text, a file mode and a memorable item with no result (an empty line).
bool ListGoesOnAfter(TGenerationStop stop);

// One result of the request's mode.
TGenerationOutcome GenerateOne(const TGenerationRequest& request);

// The characters of the text in reverse order (one byte is one character).
std::string InvertText(std::string_view text);
