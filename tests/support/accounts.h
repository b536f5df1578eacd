// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A vault of one record under the master password "m", and the window signed in to it.

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "core/settings_defaults.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

inline void SaveOneAccount(const std::string& path, const TCompatibleRecord& entry) {
    SaveVaultFile(path, {TSecretText(std::string("m")), {entry}},
                  {std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)});
}

// The answer to the notice that a compatible vault protects nothing, given at the run's first
// sign-in to one: not now.
inline void ExpectCompatibleNotice(TTestServices& test) {
    test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
}

// The answer to the question whether to keep a weak master password: yes.
inline void AcceptWeakMaster(TTestServices& test) {
    test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
}

// The window shown and in front (so focus moves as for a user), on the accounts page, signed
// in with "m" to the compatible vault of SaveOneAccount.
inline void OpenAccounts(TMainForm& form, TTestServices& test) {
    ExpectCompatibleNotice(test);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Control<QTabWidget>(form, "PageControl1")
        ->setCurrentWidget(Control<QWidget>(form, "TabSheet4"));
    Control<QLineEdit>(form, "Edit11")->setText(QStringLiteral("m"));
    Control<TButton>(form, "btn_OK")->click();
    QVERIFY(form.Vault().SignedIn());
    // The notice was the helper's; the test sees the boxes that come after it.
    QVERIFY(test.Dialog->AllShown());
    test.Dialog->Shown.clear();
}
