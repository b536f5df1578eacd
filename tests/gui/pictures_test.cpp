/*
 * Checks the drawn side of the program: the arithmetic and looks of the block bar, the pictures
 * made in code, and the places in the main form where they appear. Data rows feed the first bar
 * test one at a time, while the other slots build what they use on the stack, so no slot depends
 * on another. QTEST_MAIN creates the application object first, which pixmaps and widgets need
 * before they are made.
 */
#include <QtTest>

#include "gui/block_bar.h"
#include "gui/image_list.h"
#include "gui/main_form.h"
#include "support/controls.h"
#include "support/test_services.h"

namespace {

// True when the picture has at least one visible pixel.
bool HasInk(const QPixmap& pixmap) {
    // A pixmap gives no access to its pixels, so it is copied to an image first. A null pixmap
    // gives an image of height 0, the loops do not run and the answer is false.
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

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void barKeepsThePositionAsGiven_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("share");
        QTest::newRow("empty") << 14 << 0 << 0.0;
        // The bar stores -5 as it came and limits only the share it derives, here to 0.0; "above
        // full" is the same at the other end, where 90 of 14 gives 1.0.
        QTest::newRow("negative") << 14 << -5 << 0.0;
        QTest::newRow("half") << 14 << 7 << 0.5;
        QTest::newRow("full") << 14 << 14 << 1.0;
        QTest::newRow("above full") << 14 << 90 << 1.0;
        // A maximum of 0 cannot be divided by, so the share has to come out as 0.0 whatever the
        // position is.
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
        // Fourteen blocks with their gaps take 14 * 31 = 434 of the 438 pixels; a fifteenth does
        // not fit.
        QCOMPARE(bar.BlockCount(), 14);  // 29-pixel blocks with 2-pixel gaps
        QCOMPARE(bar.barLook, blGlass);
        QCOMPARE(bar.startColor, QColor(221, 0, 0));
        QCOMPARE(bar.finalColor, QColor(0, 179, 45));
        // With 28 steps over 14 blocks each block is worth 2, so position 3 stands for 1.5 blocks.
        // showFullBlock counts the started block and gives 2; without it only the finished one
        // counts.
        bar.setMaximum(28);
        bar.setPosition(3);  // one and a half blocks
        QCOMPARE(bar.FilledBlocks(), 2);
        bar.showFullBlock = false;
        QCOMPARE(bar.FilledBlocks(), 1);

        ApplyListLook(bar);
        QCOMPARE(bar.blockSize, 0);
        QCOMPARE(bar.spaceSize, 0);
        QCOMPARE(bar.barLook, blMetal);
        QVERIFY(!bar.showFullBlock);
        // Both ends have the same colour, so the list look has no gradient.
        QCOMPARE(bar.startColor, QColor(166, 202, 240));
        QCOMPARE(bar.finalColor, QColor(166, 202, 240));
    }

    void everyPictureIsDrawn() {
        for (int index = 0; index < ImageListCount; ++index) {
            // The index is passed as the message, so a failure names the picture that came out
            // blank.
            QVERIFY2(HasInk(ImageListPixmap(index)), qPrintable(QString::number(index)));
            QVERIFY(!ImageListIcon(index).isNull());
        }
        QVERIFY(HasInk(ProgramPicture(48)));
        // Each frame must differ from the next, and the modulo compares the last with frame 0,
        // where the animation starts over. Frames further apart may be equal.
        for (int k = 0; k < AnimationFrameCount; ++k) {
            QVERIFY(AnimationFrame(k).toImage() !=
                    AnimationFrame((k + 1) % AnimationFrameCount).toImage());
        }
    }

    void theWindowShowsItsPictures() {
        TTestServices test;
        TMainForm form(test.Make());
        // The braces turn the constant into an int, as QCOMPARE wants the same type on both sides.
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->ImageIndex(), int{Images::Exit});
        QCOMPARE(Control<TButton>(form, "Button1")->ImageIndex(), int{Images::Generate});
        QVERIFY(!Control<TButton>(form, "rkGlassButton5")->icon().isNull());
        // The loop runs to the widget's own count, so a tab added later without an icon fails
        // here; the mode list below works the same way.
        for (int tab = 0; tab < Control<QTabWidget>(form, "PageControl1")->count(); ++tab) {
            QVERIFY(!Control<QTabWidget>(form, "PageControl1")->tabIcon(tab).isNull());
        }
        for (int mode = 0; mode < Control<QComboBox>(form, "cb_Mode")->count(); ++mode) {
            QVERIFY(!Control<QComboBox>(form, "cb_Mode")->itemIcon(mode).isNull());
        }
        QVERIFY(!Control<QAction>(form, "N10")->icon().isNull());
        // The strength bar starts in its strength look.
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->geometry(), QRect(6, 215, 438, 12));
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->blockSize, 29);
    }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
