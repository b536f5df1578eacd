#pragma once

// The dialog test double: a test queues the boxes it expects, with their answers; a box that
// was not expected, or of another kind, fails the test. Every box shown is recorded.

#include <QTest>

#include <deque>
#include <string>
#include <vector>

#include "app/dialogs.h"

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
        if (Queue_.empty()) {
            QTest::qFail(("unexpected box: " + text).c_str(), __FILE__, __LINE__);
            return kind == TDialogKind::Question ? TDialogAnswer::No : TDialogAnswer::Ok;
        }
        const TExpected next = Queue_.front();
        Queue_.pop_front();
        if (next.Kind != kind) {
            QTest::qFail(("box of another kind: " + text).c_str(), __FILE__, __LINE__);
        }
        return next.Answer;
    }

    // True when every queued box has been shown.
    bool AllShown() const { return Queue_.empty(); }

    std::vector<TBox> Shown;

private:
    struct TExpected {
        TDialogKind Kind;
        TDialogAnswer Answer;
    };
    std::deque<TExpected> Queue_;
};
