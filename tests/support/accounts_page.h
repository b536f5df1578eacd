// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The accounts page driven as a user drives it: its views, boxes and buttons, the vault as
// another run reads it, and another program holding the vault.

#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "core/settings_defaults.h"
#include "gui/shell/main_form.h"
#include "platform/atomic_file.h"
#include "support/controls.h"
#include "vault/vault_session.h"

inline const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

inline void ShowAccounts(TMainForm& form) {
    Control<QTabWidget>(form, "PageControl1")
        ->setCurrentWidget(Control<QWidget>(form, "TabSheet4"));
}

inline bool Shown(TMainForm& form, const char* name) {
    return !Control<QWidget>(form, name)->isHidden();
}

// Which commands the bar shows: "records" or "ok".
inline QString Commands(TMainForm& form) {
    const bool records = Shown(form, "btn_AddRecord") && Shown(form, "btn_ChangeRecord") &&
                         Shown(form, "btn_Remove");
    const bool ok = Shown(form, "btn_OK") && Shown(form, "btn_Cancel");
    return records && !ok   ? QStringLiteral("records")
           : ok && !records ? QStringLiteral("ok")
                            : QStringLiteral("?");
}

inline void Type(TMainForm& form, const char* box, const QString& text) {
    Control<QLineEdit>(form, box)->setText(text);
}

inline void Click(TMainForm& form, const char* button) {
    Control<TButton>(form, button)->click();
}

inline QTableView* List(TMainForm& form) {
    return Control<QTableView>(form, "VirtualStringTree1");
}

// A cell's text as the list holds it; its display hides a password.
inline QString Cell(TMainForm& form, int row, int column) {
    return List(form)->model()->index(row, column).data(Qt::EditRole).toString();
}

inline int Rows(TMainForm& form) {
    return List(form)->model()->rowCount();
}

// Adds a record through the editor, as the user does.
inline void AddRecord(TMainForm& form, const QString& site) {
    Click(form, "btn_AddRecord");
    Type(form, "Edit5", site);
    Type(form, "Edit6", QStringLiteral("login"));
    Type(form, "Edit7", QStringLiteral("password"));
    Click(form, "btn_OK");
}

// The sites of a vault of either format, read as another run would.
inline std::vector<std::string> SitesOnDisk(const std::string& path,
                                            const std::string& master = "k") {
    TVaultSession session(path, Keys);
    session.Load();
    if (!session.SignIn(TSecretText(std::string(master)))) {
        return {"(a wrong master password)"};
    }
    std::vector<std::string> sites;
    for (const TEntry& entry : session.Records()) {
        sites.push_back(entry.Site);
    }
    return sites;
}

// Another program holds the vault's writer lock while this lives.
class THeldLock {
public:
    explicit THeldLock(const std::string& vault) {
        const QString lock = QString::fromStdString(vault + ".lock");
        // The holder becomes the sleep itself, so ending it lets the lock go.
        Holder_.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec 9> \"$1\" && flock 9 && exec sleep 60"),
             QStringLiteral("sh"), lock});
        // Held once a try of our own fails.
        for (int i = 0; i < 500 && !Held(vault); ++i) {
            QTest::qWait(10);
        }
    }
    ~THeldLock() {
        Holder_.kill();
        Holder_.waitForFinished();
    }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    static bool Held(const std::string& vault) {
        TWriterLock mine;
        return !mine.Acquire(vault, 0);
    }

private:
    QProcess Holder_;
};
