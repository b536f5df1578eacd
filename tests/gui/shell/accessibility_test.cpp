// SPDX-License-Identifier: GPL-3.0-or-later
// A screen reader hears what each control is: every control that takes the focus has a name in
// the window's language, no two on a page share one, and the strength bar tells its level.
#include <QAccessible>
#include <QCheckBox>
#include <QMap>
#include <QtTest>

#include <algorithm>

#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/block_bar.h"
#include "gui/widgets/widgets.h"
#include "support/window_views.h"

namespace {

// A control's name as a reader gives it; on Linux a combo box's is the label it is labelled by.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr) {
        return QString();
    }
    if (face->role() == QAccessible::ComboBox) {
        for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
            return label->text(QAccessible::Name).remove(QLatin1Char(':')).trimmed();
        }
        return QString();
    }
    return face->text(QAccessible::Name);
}

// The controls of the window as it stands that take the focus, or show a value.
QList<QWidget*> Named(TMainForm& form) {
    QList<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")) &&
            !widget->objectName().startsWith(QLatin1String("Scroll"))) {
            controls << widget;
        }
    }
    return controls;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasAName_data() { AddLanguageViewRows(); }

    void everyControlHasAName() {
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        TTestServices test;
        const std::unique_ptr<TMainForm> window = OpenView(test, view, language);
        TMainForm& form = *window;
        QStringList seen;
        for (QWidget* control : Named(form)) {
            const QString name = AccessibleName(control);
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(!seen.contains(name),
                     qPrintable(control->objectName() + QStringLiteral(": ") + name));
            seen << name;
        }
    }

    // Every name is in the window's language: the same control is named otherwise in the
    // other language, and an English name has no Cyrillic letter, but for the few names that
    // are the same in both (character sets, a brand).
    void theNamesAreInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("view");
        for (const QString& view : EveryView()) {
            QTest::newRow(qPrintable(view)) << view;
        }
    }

    void theNamesAreInTheWindowsLanguage() {
        QFETCH(QString, view);
        const QStringList neutral = {
            QStringLiteral("A .. Z"),  QStringLiteral("a .. z"),
            QStringLiteral("А .. Я"),  QStringLiteral("а .. я"),
            QStringLiteral("0 .. 9"),  QStringLiteral("!@#$%^&*()_+|\\..."),
            QStringLiteral("Orlenby"), QStringLiteral("Facebook"),
            QStringLiteral("OK")};
        const auto names = [&view](TLanguage language) {
            TTestServices test;
            const std::unique_ptr<TMainForm> window = OpenView(test, view, language);
            QMap<QString, QString> named;
            for (QWidget* control : Named(*window)) {
                named[control->objectName()] = AccessibleName(control);
            }
            return named;
        };
        const QMap<QString, QString> english = names(TLanguage::English);
        const QMap<QString, QString> russian = names(TLanguage::Russian);
        QStringList wrong;
        for (auto it = english.begin(); it != english.end(); ++it) {
            if (neutral.contains(it.value())) {
                continue;
            }
            const bool cyrillic = std::any_of(it.value().begin(), it.value().end(), [](QChar ch) {
                return ch.script() == QChar::Script_Cyrillic;
            });
            if (cyrillic || russian.value(it.key()) == it.value()) {
                wrong << it.key() + QStringLiteral(": ") + it.value();
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // The strength bar is a progress bar that says its level in words and its value in numbers.
    void theStrengthBarTellsItsLevel() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("Kx8#mP2qLw9$"));
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(Control<QWidget>(form, "StrengthBar"));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Password strength"));
        QCOMPARE(bar->text(QAccessible::Value), Control<QLabel>(form, "Label3")->text());
        QAccessibleValueInterface* value = bar->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(),
                 Control<TBlockBar>(form, "StrengthBar")->position());
        QCOMPARE(value->maximumValue().toInt(), Control<TBlockBar>(form, "StrengthBar")->maximum());
        QCOMPARE(AccessibleName(Control<QWidget>(form, "GeneredPassText")),
                 QStringLiteral("Result"));
        // The area the text is drawn in, which a reader meets inside the box, is named too.
        QCOMPARE(AccessibleName(Control<TResultBox>(form, "GeneredPassText")->viewport()),
                 QStringLiteral("Result"));
    }

    // The About page's links are links to a reader, where they lie on the page, and a press
    // follows one as a click does.
    void theLinksAreLinks() {
        TTestServices test;
        const std::unique_ptr<TMainForm> window =
            OpenView(test, QStringLiteral("about"), TLanguage::English);
        QStringList pressed;
        for (const char* name : {"Label11Focus", "Label12Focus", "Label39Focus", "Image7Focus"}) {
            auto* focus = Control<QWidget>(*window, name);
            QAccessibleInterface* link = QAccessible::queryAccessibleInterface(focus);
            QVERIFY(link != nullptr);
            QCOMPARE(link->role(), QAccessible::Link);
            QVERIFY(!link->text(QAccessible::Name).isEmpty());
            QCOMPARE(link->rect(), QRect(focus->parentWidget()->mapToGlobal(QPoint(0, 0)),
                                         focus->parentWidget()->size()));
            QAccessibleActionInterface* action = link->actionInterface();
            QVERIFY(action != nullptr);
            QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
            action->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(test.Opened->size(), 4);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
