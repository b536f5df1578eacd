// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "gui/services/splash_form.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/block_bar.h"
#include "gui/widgets/image_list.h"
#include "support/controls.h"
#include "support/test_services.h"

namespace {

// True when the picture has at least one visible pixel.
bool HasInk(const QPixmap& pixmap) {
    // Stops at the first pixel whose alpha is not zero. Colour does not count, so an opaque black
    // picture has ink, and a null pixmap gives an image without pixels and so false.
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Checks the drawn parts by numbers and pixels. The bar and the splash window are tried on their
// own, and the last test looks at the icons and the strength bar in the finished main window.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    // The position is kept as it was set, even out of range, and just the share is held between 0
    // and 1: 90 of 14 stays 90 and gives 1.0, -5 stays -5 and gives 0.0.
    void barKeepsThePositionAsGiven_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("share");
        QTest::newRow("empty") << 14 << 0 << 0.0;
        QTest::newRow("negative") << 14 << -5 << 0.0;
        QTest::newRow("half") << 14 << 7 << 0.5;
        QTest::newRow("full") << 14 << 14 << 1.0;
        QTest::newRow("above full") << 14 << 90 << 1.0;
        // A maximum of zero must give an empty bar and no division by zero.
        QTest::newRow("no maximum") << 0 << 5 << 0.0;
    }

    void barKeepsThePositionAsGiven() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(double, share);
        TBlockBar bar;
        bar.setMaximum(maximum);
        bar.setPosition(position);
        QCOMPARE(bar.position(), position);
        QCOMPARE(bar.FilledShare(), share);
    }

    void blocksAndLooks() {
        TBlockBar bar;
        ApplyStrengthLook(bar);
        QCOMPARE(bar.size(), QSize(438, 12));
        // 14 blocks and the 13 gaps between them take 14 × 29 + 13 × 2 = 432 of the 438 pixels; a
        // fifteenth would need 463.
        QCOMPARE(bar.BlockCount(), 14);  // 29-pixel blocks with 2-pixel gaps
        QCOMPARE(bar.barLook, blGlass);
        QCOMPARE(bar.startColor, QColor(221, 0, 0));
        QCOMPARE(bar.finalColor, QColor(0, 179, 45));
        // With 28 units on 14 blocks each block stands for two. Position 3 is one and a half
        // blocks, shown as 2 while showFullBlock is set and as 1 without it.
        bar.setMaximum(28);
        bar.setPosition(3);  // one and a half blocks
        QCOMPARE(bar.FilledBlocks(), 2);
        bar.showFullBlock = false;
        QCOMPARE(bar.FilledBlocks(), 1);

        // Applied over the strength look on the same bar, so values left from it, such as the
        // block size of 29, must be replaced.
        ApplyListLook(bar);
        QCOMPARE(bar.blockSize, 0);
        QCOMPARE(bar.spaceSize, 0);
        QCOMPARE(bar.barLook, blMetal);
        QVERIFY(!bar.showFullBlock);
        QCOMPARE(bar.startColor, QColor(166, 202, 240));
        QCOMPARE(bar.finalColor, QColor(166, 202, 240));
    }

    void theSplashBitmapWeighsColoursByAlpha() {
        // This format keeps colour and alpha apart, so the third pixel can hold a colour although
        // it is fully transparent.
        QImage picture(4, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(255, 255, 255, 255));
        picture.setPixel(1, 0, qRgba(200, 100, 2, 128));
        picture.setPixel(2, 0, qRgba(255, 0, 255, 0));
        picture.setPixel(3, 0, qRgba(1, 255, 128, 1));
        const QImage surface = BuildSplashBitmap(picture);
        QCOMPARE(surface.format(), QImage::Format_ARGB32_Premultiplied);
        // In the premultiplied format the stored channels already contain the alpha, and the scan
        // line gives them as stored.
        const auto* pixels = reinterpret_cast<const QRgb*>(surface.constScanLine(0));
        // c × a >> 8: full white becomes 254; nothing of a see-through pixel is left.
        QCOMPARE(pixels[0], qRgba(254, 254, 254, 255));
        // 200 × 128 >> 8 = 100, 100 × 128 >> 8 = 50 and 2 × 128 >> 8 = 1; alpha itself is not
        // changed.
        QCOMPARE(pixels[1], qRgba(100, 50, 1, 128));
        QCOMPARE(pixels[2], qRgba(0, 0, 0, 0));
        // The shift rounds down: even 255 × 1 >> 8 is 0.
        QCOMPARE(pixels[3], qRgba(0, 0, 0, 1));
        // Drawn again, the same picture.
        QCOMPARE(BuildSplashBitmap(picture), surface);
    }

    void theSplashWindowShowsTheLogo() {
        QFile png(QStringLiteral(":/splash.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // 449×65, 8 bits per channel, RGBA (colour type 6), not interlaced.
        const QByteArray header = png.read(29);
        // Bytes 16 to 23 of a PNG file hold width and height as big-endian 32-bit numbers: 0x1C1
        // is 449 and 0x41 is 65.
        QCOMPARE(header.mid(16, 8).toHex(), QByteArray("000001c100000041"));
        QCOMPARE(int(header[24]), 8);
        QCOMPARE(int(header[25]), 6);
        QCOMPARE(int(header[28]), 0);

        TSplashForm splash;
        QCOMPARE(splash.objectName(), QStringLiteral("SplashForm"));
        QCOMPARE(splash.size(), QSize(449, 65));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.Draw());
        QVERIFY(HasInk(splash.grab()));
        // Without its picture the window is empty, and nothing stops.
        TSplashForm empty(QStringLiteral(":/no-such-picture.png"));
        QCOMPARE(empty.size(), QSize(449, 65));
        // Draw() reports the missing picture by its result, and the window has kept its size
        // without one.
        QVERIFY(!empty.Draw());
    }

    void everyPictureIsDrawn() {
        for (int index = 0; index < ImageListCount; ++index) {
            // The index is given as the message, as a failure inside the loop would not tell which
            // picture it was.
            QVERIFY2(HasInk(ImageListPixmap(index)), qPrintable(QString::number(index)));
            QVERIFY(!ImageListIcon(index).isNull());
        }
        QVERIFY(HasInk(ProgramPicture(48)));
        // Compares each frame with the next and the last with the first, so every step of the
        // animation changes the picture.
        for (int k = 0; k < AnimationFrameCount; ++k) {
            QVERIFY(AnimationFrame(k).toImage() !=
                    AnimationFrame((k + 1) % AnimationFrameCount).toImage());
        }
    }

    void theWindowShowsItsPictures() {
        TTestServices test;
        TMainForm form(test.Make());
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->ImageIndex(), int{Images::Exit});
        QCOMPARE(Control<TButton>(form, "Button1")->ImageIndex(), int{Images::Generate});
        QVERIFY(!Control<TButton>(form, "rkGlassButton5")->icon().isNull());
        for (int tab = 0; tab < Control<QTabWidget>(form, "PageControl1")->count(); ++tab) {
            QVERIFY(!Control<QTabWidget>(form, "PageControl1")->tabIcon(tab).isNull());
        }
        for (int mode = 0; mode < Control<QComboBox>(form, "cb_Mode")->count(); ++mode) {
            QVERIFY(!Control<QComboBox>(form, "cb_Mode")->itemIcon(mode).isNull());
        }
        QVERIFY(!Control<QAction>(form, "N10")->icon().isNull());
        // The strength bar starts in its strength look.
        QCOMPARE(
            QRect(OnWindow(form, "StrengthBar"), Control<TBlockBar>(form, "StrengthBar")->size()),
            QRect(6, 215, 438, 12));
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->blockSize, 29);
    }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
