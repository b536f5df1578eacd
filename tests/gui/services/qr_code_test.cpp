// SPDX-License-Identifier: GPL-3.0-or-later
// QR codes of one-time code setups: a picture made by the qrencode program reads back as its
// text, and so does the program's own drawing, at every size a setup's URI has.
#include <QtTest>

#include <cstdio>

#include "gui/services/qr_code.h"
#include "support/run_folder.h"

class QrCodeTest : public QObject {
    Q_OBJECT

private slots:
    void anotherProgramsPictureReads() {
        const std::string uri =
            "otpauth://totp/ACME%20Co:john.doe%40email.com?secret=HXDMVJECJJWSRB3HWIZR4IFUGFTMXBOZ"
            "&issuer=ACME%20Co&algorithm=SHA1&digits=6&period=30";
        const std::string picture = RunFolder() + "qr.png";
        const std::string command = "qrencode -s 4 -o '" + picture + "' '" + uri + "'";
        QCOMPARE(std::system(command.c_str()), 0);
        QCOMPARE(QrCodeTexts(QImage(QString::fromStdString(picture))),
                 std::vector<std::string>{uri});
        // A picture with no code holds none, and a missing one is no picture.
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(QrCodeTexts(blank).empty());
        QVERIFY(QrCodeTexts(QImage()).empty());
    }

    void theProgramsOwnDrawingReads() {
        for (const std::string& text :
             {std::string("JBSWY3DPEHPK3PXP"),
              "otpauth://hotp/Bank?secret=" + std::string(103, 'A') + "&counter=42&digits=8",
              std::string("otpauth://totp/%D0%9F%D0%BE%D1%87%D1%82%D0%B0?secret=MZXW6")}) {
            const QImage code = QrCodeImage(text, 3);
            QVERIFY(!code.isNull());
            QCOMPARE(QrCodeTexts(code), std::vector<std::string>{text});
        }
        QVERIFY(QrCodeImage(std::string(8000, 'x')).isNull());
    }
};

QTEST_MAIN(QrCodeTest)
#include "qr_code_test.moc"
