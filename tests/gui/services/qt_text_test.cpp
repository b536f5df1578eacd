// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "gui/services/qt_text.h"

class QtTextTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips() {
        // Takes in the zero byte too, so the conversion cannot stop at a terminator.
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
        }
        const QString text = ToQString(all);
        QCOMPARE(text.size(), qsizetype{256});
        // One byte becomes one UTF-16 unit, so byte 0xDF is found at index 0xDF.
        QCOMPARE(text.at(0xDF), QChar(u'Я'));
        QCOMPARE(text.toUtf8().toStdString(), Cp1251ToUtf8(all));
        QCOMPARE(FromQString(text), std::optional<std::string>(all));
    }

    void unrepresentableCharactersAreReported() {
        TEncodingProblem problem;
        QVERIFY(!FromQString(QStringLiteral("пароль😀"), &problem).has_value());
        QCOMPARE(problem.Character, U'\U0001F600');
        // "пароль" fills positions 0 to 5, so the character after it is at 6.
        QCOMPARE(problem.Position, std::size_t{6});
        QVERIFY(!FromQString(QString(QChar(0xD800)), &problem).has_value());  // a lone surrogate
    }
};

QTEST_MAIN(QtTextTest)
#include "qt_text_test.moc"
