#pragma once

// The eight generation modes, by their index in the mode box.

#include <optional>
#include <string>
#include <string_view>

#include "generate/random_password.h"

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

// The length box's range and value when a mode is chosen; nothing where the box is left alone.
struct TModeLength {
    TLengthRange Range;
    int Value;
};
inline std::optional<TModeLength> ModeLength(int mode) {
    switch (mode) {
        case ModeFile:
            return TModeLength{{1, 50}, 4};
        case ModeWifi:
            return TModeLength{WifiPasswordLengths, DefaultPasswordLength};
        case ModeSerial:
            return std::nullopt;
        case ModeInversion:
        case ModeOwnMask:
            return TModeLength{{8, 50}, 8};
        default:
            return TModeLength{NormalPasswordLengths, DefaultPasswordLength};
    }
}

// Modes that make lists; the file and inversion modes make one result only.
inline bool ModeMakesLists(int mode) {
    return mode != ModeFile && mode != ModeInversion;
}

// The characters of the text in reverse order (one byte is one character).
inline std::string InvertText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}
