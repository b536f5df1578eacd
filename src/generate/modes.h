#pragma once

// The eight generation modes, by their index in the mode box.

#include <string>
#include <string_view>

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

// The characters of the text in reverse order (one byte is one character).
inline std::string InvertText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}
