// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every copy the program makes goes through here. A copy carries the hint that tells clipboard
// managers and histories not to keep it; a set time after the copy, and when the program ends,
// the clipboard is cleared if, and only if, it still holds exactly that copy.

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "gui/services/run_later.h"

// Where a copied text comes from: a lock of the vault clears the clipboard of its texts only.
enum class TCopyOrigin { Other, Vault };

class TClipboard : public QObject {
    Q_OBJECT

public:
    // `clearSeconds` 0 never clears on time; `later` runs the timed clearing.
    TClipboard(int clearSeconds, TRunLater later, QObject* parent = nullptr);
    // The program ends: the copy does not outlive it.
    ~TClipboard() override;
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    void Copy(const QString& text, TCopyOrigin origin = TCopyOrigin::Other);
    // Clears the clipboard if it still holds the last copy, untouched.
    void ClearIfUnchanged();
    // The same, when that copy came from the vault.
    void ClearIfFromVault();
    // A box's own copies come here too: Ctrl+C, Ctrl+X and the Copy and Cut items of its menu;
    // and selecting its text, by mouse or keyboard, never offers it to other programs as the
    // X11 primary selection, nor takes that selection from the program that holds it. A box
    // that shows "*" for its characters copies nothing, as Qt's own does.
    void GuardBox(QLineEdit* box, TCopyOrigin origin = TCopyOrigin::Other);

    // The format that asks clipboard managers and histories to leave a copy alone.
    static const char* const SecretHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Copies the box's selection; with `cut`, the selection then goes.
    void CopyFromBox(QLineEdit* box, bool cut);
    // A selecting key done here, through the box's own moves, which offer nothing.
    static bool SelectByKey(QLineEdit* box, const QKeyEvent* key);
    // The box's handling of a mouse release, which would offer its selection, without it.
    static void ReleaseWithoutOffering(QLineEdit* box, QEvent* event);

    int ClearSeconds_;
    TRunLater Later_;
    QString Copied_;
    bool HoldsCopy_ = false;
    TCopyOrigin Origin_ = TCopyOrigin::Other;
    // Each copy's own number, so a clearing scheduled for an older copy leaves a newer one.
    std::uint64_t Generation_ = 0;
    // Expires with the service, so a clearing still scheduled then does nothing.
    std::shared_ptr<TClipboard*> Self_ = std::make_shared<TClipboard*>(this);
};
