// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// QR codes, as sites show a one-time code's setup and phones read it: read from a picture with
// Debian's libzbar, and drawn with libqrencode to move a setup to a phone.

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

// The texts of the QR codes in the picture, in the order the reader finds them; none when it
// holds none.
std::vector<std::string> QrCodeTexts(const QImage& picture);

// The text as a QR code, black on white, `scale` pixels a module, with the quiet zone of four
// modules readers want; a null image when the text is too long for one.
QImage QrCodeImage(std::string_view text, int scale = 6);
