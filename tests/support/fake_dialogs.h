// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog test double: a test queues the boxes it expects, with their answers; a box that
// was not expected, or of another kind, fails the test. Every box shown is recorded.

#include <QTest>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/services/dialogs.h"

class TFakeDialogs : public Dialogs {
public:
    struct TBox {
        TDialogKind Kind;
        std::string Text;   // code page 1251
        std::string Title;  // code page 1251
    };

    // The next box must be of this kind; it gets this answer.
    void Expect(TDialogKind kind, TDialogAnswer answer = TDialogAnswer::Ok) {
        Queue_.push_back({kind, answer});
    }

    TDialogAnswer Show(TDialogKind kind, const std::string& text,
                       const std::string& title) override {
        Shown.push_back({kind, text, title});
        const bool closed = Up();
        if (Queue_.empty()) {
            QTest::qFail(("unexpected box: " + text).c_str(), __FILE__, __LINE__);
            return kind == TDialogKind::Question  ? TDialogAnswer::No
                   : kind == TDialogKind::Confirm ? TDialogAnswer::Cancel
                                                  : TDialogAnswer::Ok;
        }
        const TExpected next = Queue_.front();
        Queue_.pop_front();
        if (next.Kind != kind) {
            QTest::qFail(("box of another kind: " + text).c_str(), __FILE__, __LINE__);
        }
        if (closed) {
            return kind == TDialogKind::Question  ? TDialogAnswer::No
                   : kind == TDialogKind::Confirm ? TDialogAnswer::Cancel
                                                  : TDialogAnswer::Ok;
        }
        return next.Answer;
    }

    // The boxes up now close as cancelled.
    void CloseOpen() override { ++ClosedOpen; }
    int ClosedOpen = 0;

    // The next open dialog gives this file, or a cancel when empty.
    void ExpectOpen(std::optional<std::string> path) { Opens_.push_back(std::move(path)); }
    void ExpectSave(std::optional<TSaveChoice> choice) { Saves_.push_back(std::move(choice)); }

    std::optional<std::string> OpenFile(const std::string& filter) override {
        Filters.push_back(filter);
        if (Opens_.empty()) {
            QTest::qFail("unexpected open dialog", __FILE__, __LINE__);
            return std::nullopt;
        }
        std::optional<std::string> next = Opens_.front();
        Opens_.pop_front();
        return next;
    }

    std::optional<TSaveChoice> SaveFile(const std::string& filter) override {
        Filters.push_back(filter);
        if (Saves_.empty()) {
            QTest::qFail("unexpected save dialog", __FILE__, __LINE__);
            return std::nullopt;
        }
        std::optional<TSaveChoice> next = Saves_.front();
        Saves_.pop_front();
        return next;
    }

    void ShowReport(const TReport& report) override {
        Reports.push_back(report);
        Up();
    }

    // The next notes box is left with this text, or cancelled when empty.
    void ExpectNotes(std::optional<std::string> answer) { Notes_.push_back(std::move(answer)); }
    std::optional<std::string> EditNotes(const std::string& title,
                                         const std::string& notes) override {
        NotesShown.push_back({title, notes});
        const bool closed = Up();
        if (Notes_.empty()) {
            QTest::qFail("unexpected notes box", __FILE__, __LINE__);
            return std::nullopt;
        }
        std::optional<std::string> next = Notes_.front();
        Notes_.pop_front();
        return closed ? std::nullopt : next;
    }
    // The history box copies these rows, in turn, while it is up.
    std::vector<std::size_t> CopyRows;
    void ShowPasswordHistory(const TPasswordHistoryView& view) override {
        Histories.push_back(view);
        for (const std::size_t row : CopyRows) {
            view.Copy(row);
        }
        CopyRows.clear();
        Up();
    }
    std::vector<std::pair<std::string, std::string>> NotesShown;  // title, notes
    std::vector<TPasswordHistoryView> Histories;

    // True when every queued box and dialog has been shown.
    bool AllShown() const {
        return Queue_.empty() && Opens_.empty() && Saves_.empty() && Notes_.empty();
    }

    // Runs once, while the next box is up.
    std::function<void()> WhileUp;

    std::vector<std::string> Filters;

    std::vector<TBox> Shown;
    std::vector<TReport> Reports;

private:
    // What happens while a box is up, as events go on under a real one; whether it was closed
    // meanwhile.
    bool Up() {
        const int closed = ClosedOpen;
        if (WhileUp) {
            std::function<void()> now = std::move(WhileUp);
            WhileUp = nullptr;
            now();
        }
        return ClosedOpen != closed;
    }

    struct TExpected {
        TDialogKind Kind;
        TDialogAnswer Answer;
    };
    std::deque<TExpected> Queue_;
    std::deque<std::optional<std::string>> Opens_;
    std::deque<std::optional<TSaveChoice>> Saves_;
    std::deque<std::optional<std::string>> Notes_;
};
