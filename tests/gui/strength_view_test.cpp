/*
 * Checks what the main window says about the strength of the text in its result box: a crack time
 * or prompt in Label2, a level in Label3 and a score in StrengthBar. Each test builds its own form
 * on a fresh TTestServices. Those about rating put text in by typing, SetText or appending and
 * read the widgets straight afterwards, without waiting, so the rating has to be finished when the
 * text change returns. Fixed wording is looked up in the message table by index.
 */
#include <QtTest>

#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "support/test_services.h"

namespace {

QString Message(int index) {
    return ToQString(MessageTable()[static_cast<std::size_t>(index)]);
}

}  // namespace

class StrengthViewTest : public QObject {
    Q_OBJECT

private slots:
    void typedTextIsRatedAtOnce() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Typed keys go into whatever the box already holds, so it is emptied first; otherwise
        // more than "Passw0rd" would be rated.
        form.GeneredPassText->clear();
        form.GeneredPassText->setFocus();
        QTest::keyClicks(form.GeneredPassText, QStringLiteral("Passw0rd"));
        QCOMPARE(form.Label3->text(), Message(24));
        QCOMPARE(form.Label2->text(),
                 QStringLiteral("Estimated time to crack the password: 32 year"));
        QCOMPARE(form.Label3->palette().color(QPalette::WindowText), QColor(0, 145, 0));
        QCOMPARE(form.StrengthBar->maximum(), 100);
        QCOMPARE(form.StrengthBar->position(), 72);

        // The text is longer now, yet the score falls from 72 to 2, because the rating goes by the
        // first line, "qwerty".
        form.GeneredPassText->SetText(QStringLiteral("qwerty\nmore lines"));
        QCOMPARE(form.Label2->text(), Message(22));
        QCOMPARE(form.Label3->text(), Message(23));
        QCOMPARE(form.Label3->palette().color(QPalette::WindowText), QColor(224, 46, 1));
        QCOMPARE(form.StrengthBar->position(), 2);

        // A long first line is rated whole: the box never wraps it.
        form.GeneredPassText->SetText(
            QStringLiteral("Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3"));
        // Five copies of an 11-character word: 5 × 11 = 55.
        QCOMPARE(form.GeneredPassText->FirstLine().size(), qsizetype{55});
    }

    void theSameTextStartsNoRating() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("xyZ"));
        // A new rating would overwrite the marker, so its survival shows that setting an equal
        // text rates nothing.
        form.Label2->setText(QStringLiteral("marker"));
        form.GeneredPassText->SetText(QStringLiteral("xyZ"));
        QCOMPARE(form.Label2->text(), QStringLiteral("marker"));
    }

    void emptyResultAndRunningList() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("Passw0rd"));
        for (const QString& text :
             {QString(), QStringLiteral("\nsecond"), Message(19), Message(2)}) {
            // Puts back a rated state before each text; without it, later rounds would pass on
            // what the round before left behind.
            form.GeneredPassText->SetText(QStringLiteral("Passw0rd"));
            form.GeneredPassText->SetText(text);
            QCOMPARE(form.StrengthBar->maximum(), 14);
            QCOMPARE(form.StrengthBar->position(), 0);
            QCOMPARE(form.Label2->text(), Message(20));
            QCOMPARE(form.Label3->text(), QString());
        }
        form.GeneredPassText->SetText(QStringLiteral("Passw0rd"));
        form.ListJobActive = true;
        // The first line is still "Passw0rd", so level and score stay at their values while Label2
        // gives way to the running-list message.
        form.GeneredPassText->appendPlainText(QStringLiteral("next"));
        QCOMPARE(form.Label2->text(), Message(21));
        QCOMPARE(form.Label3->text(), Message(24));
        QCOMPARE(form.StrengthBar->position(), 72);
    }

    void noRatingWhileTheCopyNoticeStands() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("xyZ"));
        form.RatingAttached = false;
        // With RatingAttached off the text changes but Label2 keeps the time worked out for "xyZ".
        form.GeneredPassText->SetText(Message(18));
        QCOMPARE(form.Label2->text(),
                 QStringLiteral("Estimated time to crack the password: 17 seconds"));
    }

    void hoverGreysTheLevelLabel() {
        TTestServices test;
        TMainForm form(test.Make());
        // Remembered because hovering may change the background only; the text colour must be the
        // same afterwards.
        const QColor text = form.Label3->palette().color(QPalette::WindowText);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(form.Label3, &enter);
        QCOMPARE(form.Label3->palette().color(QPalette::Window), QColor(128, 128, 128));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form.Label3, &leave);
        QCOMPARE(form.Label3->palette().color(QPalette::Window),
                 form.palette().color(QPalette::Button));
        QCOMPARE(form.Label3->palette().color(QPalette::WindowText), text);
    }
};

QTEST_MAIN(StrengthViewTest)
#include "strength_view_test.moc"
