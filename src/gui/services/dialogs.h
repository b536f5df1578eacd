// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every message box (and, later, file dialog) the program shows goes through this interface:
// the program shows real boxes owned by the main window, tests queue the answers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Question offers Yes and No, Confirm (a question too) OK and Cancel, the others OK.
enum class TDialogKind { Question, Confirm, Warning, Information, Error };
enum class TDialogAnswer { Ok, Yes, No, Cancel };

// A file chosen in a save dialog: its path (as the system spells it) and the chosen filter,
// counted from 1.
struct TSaveChoice {
    std::string Path;
    int FilterIndex = 1;
};

// Rows of a table under a heading, shown in a box with OK. Unlike the message boxes' texts these
// are UTF-8: the rows name sites and logins, which may be in any script.
struct TReport {
    std::string Title;
    std::string Heading;
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// A record's earlier passwords, newest first, for the history box; UTF-8 like a report. The
// passwords are as the list shows them (a mark while passwords are hidden); Copy puts the real
// one of a row on the clipboard.
struct TPasswordHistoryView {
    std::string Title;
    std::vector<std::string> Columns;  // when replaced, the password
    std::vector<std::vector<std::string>> Rows;
    std::string CopyCaption;
    std::function<void(std::size_t row)> Copy;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts and titles are code page 1251, as the tables hold them; "\n\r" pairs are line breaks.
    virtual TDialogAnswer Show(TDialogKind kind, const std::string& text,
                               const std::string& title) = 0;

    // File dialogs. The filter is "Description|pattern|Description|pattern" in code page 1251.
    // Nothing when the user cancels.
    virtual std::optional<std::string> OpenFile(const std::string& filter) = 0;
    // Asks nothing about a name that exists: the caller asks about the file it will write.
    virtual std::optional<TSaveChoice> SaveFile(const std::string& filter) = 0;

    virtual void ShowReport(const TReport& report) = 0;

    // A record's notes to read and change (UTF-8, the title too): the text as the user leaves
    // it, or nothing when the user cancels.
    virtual std::optional<std::string> EditNotes(const std::string& title,
                                                 const std::string& notes) = 0;
    virtual void ShowPasswordHistory(const TPasswordHistoryView& view) = 0;

    // Closes every box open now as its Cancel (a question's No) would: a lock closes what
    // shows the vault rather than wait behind it.
    virtual void CloseOpen() = 0;

    bool Ask(const std::string& text, const std::string& title) {
        return Show(TDialogKind::Question, text, title) == TDialogAnswer::Yes;
    }
    bool Confirm(const std::string& text, const std::string& title) {
        return Show(TDialogKind::Confirm, text, title) == TDialogAnswer::Ok;
    }
    void Warn(const std::string& text, const std::string& title) {
        Show(TDialogKind::Warning, text, title);
    }
    void Inform(const std::string& text, const std::string& title) {
        Show(TDialogKind::Information, text, title);
    }
    void Fail(const std::string& text, const std::string& title) {
        Show(TDialogKind::Error, text, title);
    }
};
