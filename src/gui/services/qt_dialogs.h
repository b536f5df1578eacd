// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "gui/services/dialogs.h"

// Code page text as it shows on screen: "\n\r" pairs become plain line breaks.
QString DisplayText(const std::string& cp1251);

// A filter of the form "Description|pattern|..." as Qt's file dialogs take it.
QString QtFileFilter(const std::string& cp1251);

// The real boxes, owned by the main window once it exists (by none before).
class TQtDialogs : public Dialogs {
public:
    void SetOwner(QWidget* owner) { Owner_ = owner; }
    TDialogAnswer Show(TDialogKind kind, const std::string& text,
                       const std::string& title) override;
    std::optional<std::string> OpenFile(const std::string& filter) override;
    std::optional<TSaveChoice> SaveFile(const std::string& filter) override;
    void ShowReport(const TReport& report) override;
    std::optional<std::string> EditNotes(const std::string& title,
                                         const std::string& notes) override;
    void ShowPasswordHistory(const TPasswordHistoryView& view) override;
    void CloseOpen() override;
    // What Ctrl+L does in a box, as it does in the window: the box is modal, so the window's
    // own shortcut never hears it.
    void SetLockKeys(std::function<void()> lock) { Lock_ = std::move(lock); }

private:
    // A box while it is open: known to CloseOpen, and with the lock's keys.
    class TOpenBox {
    public:
        TOpenBox(TQtDialogs& dialogs, QDialog& box);
        ~TOpenBox();
        TOpenBox(const TOpenBox&) = delete;
        TOpenBox& operator=(const TOpenBox&) = delete;

    private:
        TQtDialogs& Dialogs_;
        QDialog* Box_;
    };

    QPointer<QWidget> Owner_;
    std::vector<QPointer<QDialog>> Open_;
    std::function<void()> Lock_;
};
