// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every copy the program makes goes through here. A copy carries the hint that tells clipboard
// managers and histories not to keep it; a set time after the copy, and when the program ends,
// the clipboard is cleared if, and only if, it still holds exactly that copy.

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "gui/services/run_later.h"

class TClipboard : public QObject {
    Q_OBJECT

public:
    // `clearSeconds` 0 never clears on time; `later` runs the timed clearing.
    TClipboard(int clearSeconds, TRunLater later, QObject* parent = nullptr);
    // The program ends: the copy does not outlive it.
    ~TClipboard() override;
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    void Copy(const QString& text);
    // Clears the clipboard if it still holds the last copy, untouched.
    void ClearIfUnchanged();
    // A box's own copies come here too: Ctrl+C, Ctrl+X and the Copy and Cut items of its menu;
    // and selecting its text never offers it to other programs as the X11 primary selection.
    // A box that shows "*" for its characters copies nothing, as Qt's own does.
    void GuardBox(QLineEdit* box);

    // The format that asks clipboard managers and histories to leave a copy alone.
    static const char* const SecretHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Copies the box's selection; with `cut`, the selection then goes.
    void CopyFromBox(QLineEdit* box, bool cut);

    int ClearSeconds_;
    TRunLater Later_;
    QString Copied_;
    bool HoldsCopy_ = false;
    // Each copy's own number, so a clearing scheduled for an older copy leaves a newer one.
    std::uint64_t Generation_ = 0;
    // Expires with the service, so a clearing still scheduled then does nothing.
    std::shared_ptr<TClipboard*> Self_ = std::make_shared<TClipboard*>(this);
};
