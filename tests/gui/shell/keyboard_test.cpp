// SPDX-License-Identifier: GPL-3.0-or-later
// Every control a mouse can use is reached by Tab and Shift+Tab, in reading order, on every
// page; nothing traps the focus; Ctrl+Tab and Ctrl+PgUp/PgDn change pages from anywhere; the
// About page's links open from the keyboard.
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

#include "gui/shell/main_form.h"
#include "support/window_views.h"

namespace {

// The controls Tab should reach on the window as it stands: shown, enabled, taking focus by Tab.
QList<QWidget*> Reachable(TMainForm& form) {
    QList<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !widget->objectName().isEmpty() && widget->focusProxy() == nullptr) {
            controls << widget;
        }
    }
    return controls;
}

QString Name(const QWidget* widget) {
    return widget == nullptr ? QStringLiteral("(none)") : widget->objectName();
}

// The focus's walk from `start` by Tab (or Shift+Tab) until it comes back, at most `most` steps.
QList<QWidget*> Walk(QWidget* start, bool backwards, int most = 80) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked{QApplication::focusWidget()};
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        // The in-cell editor or a box's inner part counts as its control.
        while (now != nullptr && now->objectName().isEmpty()) {
            now = now->parentWidget();
        }
        if (now == walked.front()) {
            return walked;
        }
        walked << now;
    }
    return walked;
}

// Whether `a` comes before `b` as a page is read: a row above, or the same row to the left.
bool ReadBefore(TMainForm& form, const QWidget* a, const QWidget* b) {
    const QPoint pa = a->mapTo(&form, QPoint());
    const QPoint pb = b->mapTo(&form, QPoint());
    constexpr int SameRow = 8;
    return pa.y() + SameRow < pb.y() || (std::abs(pa.y() - pb.y()) <= SameRow && pa.x() < pb.x());
}

// A radio button of an exclusive set other than the one Tab lands on is reached by the arrows.
bool ReachedByArrows(const QWidget* widget, const QList<QWidget*>& walked) {
    const auto* radio = qobject_cast<const QRadioButton*>(widget);
    if (radio == nullptr || !radio->autoExclusive()) {
        return false;
    }
    return std::any_of(walked.begin(), walked.end(), [radio](const QWidget* other) {
        return other != radio && qobject_cast<const QRadioButton*>(other) != nullptr &&
               other->parentWidget() == radio->parentWidget();
    });
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void tabReachesEveryControl_data() {
        QTest::addColumn<QString>("view");
        for (const QString& view : EveryView()) {
            QTest::newRow(qPrintable(view)) << view;
        }
    }

    void tabReachesEveryControl() {
        QFETCH(QString, view);
        TTestServices test;
        const std::unique_ptr<TMainForm> window = OpenView(test, view);
        TMainForm& form = *window;
        QWidget* tabs = Control<QTabWidget>(form, "PageControl1")->tabBar();
        const QList<QWidget*> forward = Walk(tabs, false);
        const QList<QWidget*> backward = Walk(tabs, true);
        QStringList walked;
        for (const QWidget* widget : forward) {
            walked << Name(widget);
        }
        // Every control is reached, once, and the walk comes back to where it began.
        for (QWidget* control : Reachable(form)) {
            QVERIFY2(forward.count(control) == 1 || ReachedByArrows(control, forward),
                     qPrintable(Name(control) + QStringLiteral(" in ") + walked.join(u' ')));
        }
        QVERIFY2(forward.size() < 80, qPrintable(walked.join(u' ')));
        // Shift+Tab walks the same way back.
        QList<QWidget*> reversed(forward.rbegin(), forward.rend() - 1);
        reversed.prepend(forward.front());
        QCOMPARE(backward, reversed);
        // In reading order, after the tab row.
        for (qsizetype i = 2; i < forward.size(); ++i) {
            QVERIFY2(!ReadBefore(form, forward[i], forward[i - 1]),
                     qPrintable(Name(forward[i - 1]) + QStringLiteral(" before ") +
                                Name(forward[i]) + QStringLiteral(" in ") + walked.join(u' ')));
        }
    }

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp change pages wherever the focus is.
    void pagesChangeFromAnywhere() {
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        auto* pages = Control<QTabWidget>(form, "PageControl1");
        QWidget* list = Control<QWidget>(form, "VirtualStringTree1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentWidget(), Control<QWidget>(form, "TabSheet3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages->currentWidget(), Control<QWidget>(form, "TabSheet1"));
        QWidget* box = Control<QWidget>(form, "GeneredPassText");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(pages->currentWidget(), Control<QWidget>(form, "TabSheet3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pages->currentWidget(), Control<QWidget>(form, "TabSheet4"));
    }

    // The About page's links take the focus, show it, and open with Enter or Space.
    void linksOpenFromTheKeyboard() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet3"));
        int opened = 0;
        for (const char* link : {"Label11Focus", "Label12Focus", "Label39Focus"}) {
            QWidget* label = Control<QWidget>(form, link);
            label->setFocus(Qt::TabFocusReason);
            QVERIFY(label->hasFocus());
            QTest::keyClick(label, opened % 2 == 0 ? Qt::Key_Return : Qt::Key_Space);
            ++opened;
            QCOMPARE(test.Opened->size(), opened);
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
