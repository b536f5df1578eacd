// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's views, each reached as a user reaches it, for the tests that look at every view:
// "generator" and "generator 0" to "generator 7" (its modes), "generator list", "encryption",
// "accounts list", "accounts editor", "accounts locked", "accounts create" and "about". The
// window is shown and in front; but for "accounts create", it is signed in to a vault of one
// record.

#include <QCheckBox>
#include <QString>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "gui/shell/main_form.h"
#include "support/accounts.h"
#include "support/accounts_page.h"
#include "support/controls.h"
#include "support/test_services.h"

inline std::unique_ptr<TMainForm> OpenView(TTestServices& test, const QString& view,
                                           TLanguage language = TLanguage::English) {
    const bool create = view == QLatin1String("accounts create");
    if (!create) {
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
    }
    auto form = std::make_unique<TMainForm>(test.Make(language));
    if (create) {
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            qWarning("the window did not come to the front");
        }
        ShowAccounts(*form);
    } else {
        OpenAccounts(*form, test);
    }
    const auto show = [&form](const char* page) {
        Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Control<QWidget>(*form, page));
    };
    if (view.startsWith(QLatin1String("generator"))) {
        show("TabSheet1");
        bool mode = false;
        const int chosen = view.section(QLatin1Char(' '), 1).toInt(&mode);
        if (mode) {
            ChooseMode(*form, chosen);
        } else if (view.endsWith(QLatin1String("list"))) {
            Control<QCheckBox>(*form, "CheckBox10")->click();
        }
    } else if (view == QLatin1String("encryption")) {
        show("TabSheet2");
    } else if (view == QLatin1String("about")) {
        show("TabSheet3");
    } else if (view == QLatin1String("accounts editor")) {
        Click(*form, "btn_AddRecord");
    } else if (view == QLatin1String("accounts locked")) {
        Control<QAction>(*form, "mnu_Lock")->trigger();
    }
    return form;
}

// Every view, in the order of the pages.
inline QStringList EveryView() {
    QStringList views;
    for (int mode = 0; mode < 8; ++mode) {
        views << QStringLiteral("generator %1").arg(mode);
    }
    views << QStringLiteral("generator list") << QStringLiteral("encryption")
          << QStringLiteral("accounts list") << QStringLiteral("accounts editor")
          << QStringLiteral("accounts locked") << QStringLiteral("accounts create")
          << QStringLiteral("about");
    return views;
}

// A test's rows: every view in each language, as the columns "language" and "view".
inline void AddLanguageViewRows() {
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("view");
    for (const auto& [language, tag] :
         {std::pair{TLanguage::English, "en"}, std::pair{TLanguage::Russian, "ru"}}) {
        for (const QString& view : EveryView()) {
            QTest::newRow(qPrintable(QLatin1String(tag) + QLatin1Char(' ') + view))
                << language << view;
        }
    }
}
