// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every copy the program makes goes through here. A copy carries the hint that tells clipboard
// managers and histories not to keep it; a set time after the copy, and when the program ends,
// the clipboard is cleared if, and only if, it still holds exactly that copy.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "gui/services.h"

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

    // The format that asks clipboard managers and histories to leave a copy alone.
    static const char* const SecretHint;

private:
    int ClearSeconds_;
    TRunLater Later_;
    QString Copied_;
    bool HoldsCopy_ = false;
    // Each copy's own number, so a clearing scheduled for an older copy leaves a newer one.
    std::uint64_t Generation_ = 0;
    // Expires with the service, so a clearing still scheduled then does nothing.
    std::shared_ptr<TClipboard*> Self_ = std::make_shared<TClipboard*>(this);
};
