// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/qr_code.h"

#include <qrencode.h>
#include <zbar.h>

// In C++ the library's C interface stands in a namespace of its own.
using namespace zbar;

#include <memory>

#include "core/secret_text.h"

// Reads the texts of QR codes out of a picture, and draws a text as such a code. Reading packs the
// picture into grey bytes, has zbar scan them for QR codes alone and collects the data of each
// symbol found. Drawing has libqrencode lay out the modules, then paints the dark ones as squares
// of pixels on a white image. The two functions keep no state between calls.
std::vector<std::string> QrCodeTexts(const QImage& picture) {
    std::vector<std::string> texts;
    if (picture.isNull()) {
        return texts;
    }
    // The reader takes 8-bit grey pixels, a row after another with no padding.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const auto width = static_cast<unsigned>(grey.width());
    const auto height = static_cast<unsigned>(grey.height());
    std::vector<unsigned char> pixels(std::size_t{width} * height);
    for (unsigned y = 0; y < height; ++y) {
        // QImage pads its rows to four bytes, so they are copied one by one: a picture 5 pixels
        // wide takes 8 bytes a row there and 5 here.
        const uchar* row = grey.constScanLine(static_cast<int>(y));
        std::copy(row, row + width, pixels.data() + std::size_t{y} * width);
    }
    const std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t*)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    // All kinds of code go off first, then QR alone comes on; the other order would switch QR off
    // again.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, void (*)(zbar_image_t*)> image(zbar_image_create(),
                                                                       zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), width, height);
    // With no cleanup handler the pixels stay the vector's own, so it has to outlive the scan.
    zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);
    if (zbar_scan_image(scanner.get(), image.get()) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol != nullptr;
             symbol = zbar_symbol_next(symbol)) {
            // The length is passed along, so a zero byte in the data does not cut the text short.
            texts.emplace_back(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        }
    }
    // The picture may show a secret: its copies go.
    WipeMemory(pixels.data(), pixels.size());
    return texts;
}

QImage QrCodeImage(std::string_view text, int scale) {
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        return {};
    }
    constexpr int QuietZone = 4;
    // A code of 21 modules becomes 29 with the zone on both sides, which is 174 pixels a side at a
    // scale of 6.
    const int modules = code->width + 2 * QuietZone;
    QImage image(modules * scale, modules * scale, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module's byte says whether it is dark.
            if ((code->data[y * code->width + x] & 1) == 0) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                uchar* row = image.scanLine((y + QuietZone) * scale + dy);
                // At a scale of 6 the module at x = 0 fills pixels 24 to 29, as the quiet zone
                // takes the first 24.
                std::fill(row + (x + QuietZone) * scale, row + (x + QuietZone + 1) * scale,
                          uchar{0});
            }
        }
    }
    const auto side = static_cast<std::size_t>(code->width);
    WipeMemory(code->data, side * side);
    return image;
}
