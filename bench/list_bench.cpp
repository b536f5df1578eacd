// SPDX-License-Identifier: GPL-3.0-or-later
// A list of 99999 passwords of length 16 in mode 0, through the real window shown offscreen:
// once as built (lines added in batches, events once per time slice) and once with batching
// off (every item added on its own and events let through at every item), in the same run;
// and the same number of lines put into a bare text document, with no window at all.
//   veltrane_list_bench [ITEMS] [batched] [plain-heap]
// "batched" leaves out the run with batching off, for a profiler; "plain-heap" leaves the allocator
// as the system sets it up, to compare with the program's own set-up.

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/language.h"
#include "gui/services/qt_dialogs.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "platform/memory.h"

namespace {

double RunListMs(int items, int timeSliceMs) {
    Services services;
    services.Dialog = std::make_shared<TQtDialogs>();
    services.Language = SelectLanguage(TLanguage::English, {});
    services.TimeSliceMs = timeSliceMs;
    TMainForm form(std::move(services));
    form.show();
    QApplication::processEvents();
    const auto find = [&form](const char* name) {
        return form.findChild<QWidget*>(QString::fromLatin1(name));
    };
    qobject_cast<QSpinBox*>(find("SpinEdit1"))->setValue(16);
    qobject_cast<QCheckBox*>(find("CheckBox10"))->click();
    qobject_cast<QSpinBox*>(find("SpinEdit4"))->setValue(items);
    QElapsedTimer timer;
    timer.start();
    qobject_cast<TButton*>(find("Button1"))->click();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const auto lines = qobject_cast<TResultBox*>(find("GeneredPassText"))->document()->blockCount();
    if (lines != items) {
        std::fprintf(stderr, "expected %d lines, got %lld\n", items, static_cast<long long>(lines));
        std::exit(1);
    }
    return ms;
}

// What Qt's text document alone takes for the same lines, in batches as large as the window's:
// the floor under the list's time while the box is a text document with a block for each line.
double DocumentAloneMs(int items) {
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QElapsedTimer timer;
    timer.start();
    QString batch;
    constexpr int BatchLines = 4096;
    for (int i = 0; i < items; i += BatchLines) {
        batch.clear();
        for (int line = i; line < std::min(items, i + BatchLines); ++line) {
            if (line > 0) {
                batch += QLatin1Char('\n');
            }
            batch += QString::number(line).rightJustified(16, QLatin1Char('x'));
        }
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(batch);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    bool batchedOnly = false;
    bool plainHeap = false;
    for (int i = 2; i < argc; ++i) {
        batchedOnly = batchedOnly || std::string_view(argv[i]) == "batched";
        plainHeap = plainHeap || std::string_view(argv[i]) == "plain-heap";
    }
    if (!plainHeap) {
        KeepLargeHeap();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    const int items = argc > 1 ? std::atoi(argv[1]) : 99999;
    const double batched = RunListMs(items, 15);
    const double document = DocumentAloneMs(items);
    std::printf("list of %d, batched (time slice 15 ms): %.0f ms\n", items, batched);
    std::printf("the same lines into a bare text document: %.0f ms (%.0f %% of the list)\n",
                document, 100.0 * document / batched);
    if (batchedOnly) {
        return 0;
    }
    const double unbatched = RunListMs(items, 0);
    std::printf("list of %d, batching off (every item):  %.0f ms\n", items, unbatched);
    std::printf("batched is %.1f times faster\n", unbatched / batched);
    return 0;
}
