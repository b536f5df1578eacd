// SPDX-License-Identifier: GPL-3.0-or-later
// A vault of 10 000 accounts through the real window shown offscreen, medians of 5 runs:
// signing in until the list is painted, against reading the vault file alone; and a hundred
// scroll-and-paint steps, a selection and an in-place edit at the end of the list, against the
// same with 30 accounts, so the list's cost does not grow with the vault; and the search,
// keystroke by keystroke, each painted: typing "user12345" into the list (the first letters
// match every account), a backspace (a search of the whole vault again) and Escape.
//   veltrane_accounts_bench [RECORDS]

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/language.h"
#include "core/settings_defaults.h"
#include "gui/services/qt_dialogs.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "vault/vault_file.h"

namespace {

const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

double Ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string SaveVault(const QTemporaryDir& folder, int records) {
    std::vector<TCompatibleRecord> entries;
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({"site" + n + ".example.com", "user" + n, "Pw-" + n + "-x7!Qz"});
    }
    const std::string path = folder.filePath(QStringLiteral("veltra.vtk")).toStdString();
    SaveVaultFile(path, {TSecretText(std::string("m")), std::move(entries)}, Keys);
    return path;
}

template <typename T>
T* Find(const QWidget& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

struct TTimes {
    double SignIn = 0;         // sign-in click until the list is painted
    double Scroll = 0;         // a hundred page-down steps, each painted
    double Edit = 0;           // select the last row, edit its login, paint
    std::vector<double> Keys;  // each keystroke of the search, painted
};

// One key pressed and released in a control, as the keyboard sends it.
void Press(QWidget* control, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(control, &release);
}

TTimes RunWindow(const std::string& vaultPath) {
    Services services;
    services.Dialog = std::make_shared<TQtDialogs>();
    services.Language = SelectLanguage(TLanguage::English, {});
    services.VaultPath = vaultPath;
    TMainForm form(std::move(services));
    form.show();
    QApplication::processEvents();
    auto* list = Find<TEditableTable>(form, "VirtualStringTree1");
    Find<QTabWidget>(form, "PageControl1")->setCurrentWidget(Find<QWidget>(form, "TabSheet4"));
    Find<QLineEdit>(form, "Edit11")->setText(QStringLiteral("m"));
    QApplication::processEvents();
    TTimes times;
    times.SignIn = Ms([&] {
        Find<TButton>(form, "btn_OK")->click();
        list->viewport()->grab();
    });
    QScrollBar* bar = list->verticalScrollBar();
    times.Scroll = Ms([&] {
        for (int step = 0; step < 100; ++step) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            list->viewport()->grab();
        }
    });
    const int last = list->model()->rowCount() - 1;
    times.Edit = Ms([&] {
        list->setCurrentIndex(list->model()->index(last, 1));
        list->edit(list->currentIndex());
        list->model()->setData(list->currentIndex(), QStringLiteral("changed"));
        list->viewport()->grab();
    });
    if (list->model()->index(last, 1).data().toString() != QStringLiteral("changed")) {
        std::fprintf(stderr, "the edit did not land\n");
        std::exit(1);
    }
    list->setFocus();
    QWidget* typing = list;
    for (const QChar character : QStringLiteral("user12345")) {
        times.Keys.push_back(Ms([&] {
            Press(typing, character.toUpper().unicode(), QString(character));
            list->viewport()->grab();
        }));
        typing = Find<QLineEdit>(form, "SearchEdit");
    }
    const int found = list->model()->rowCount();
    times.Keys.push_back(Ms([&] {
        Press(typing, Qt::Key_Backspace, {});
        list->viewport()->grab();
    }));
    times.Keys.push_back(Ms([&] {
        Press(typing, Qt::Key_Escape, {});
        list->viewport()->grab();
    }));
    if (found > list->model()->rowCount() || list->model()->rowCount() != last + 1) {
        std::fprintf(stderr, "the search did not narrow the list and give it back\n");
        std::exit(1);
    }
    return times;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    const int records = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir large;
    QTemporaryDir small;
    const std::string largePath = SaveVault(large, records);
    const std::string smallPath = SaveVault(small, 30);

    std::vector<double> read, signIn, scroll, edit, smallScroll, smallEdit;
    std::vector<double> keys, slowestKey, smallKeys;
    for (int run = 0; run < 5; ++run) {
        read.push_back(Ms([&] { LoadVaultFile(largePath, Keys); }));
        const TTimes big = RunWindow(largePath);
        signIn.push_back(big.SignIn);
        scroll.push_back(big.Scroll);
        edit.push_back(big.Edit);
        const TTimes few = RunWindow(smallPath);
        smallScroll.push_back(few.Scroll);
        smallEdit.push_back(few.Edit);
        keys.insert(keys.end(), big.Keys.begin(), big.Keys.end());
        slowestKey.push_back(*std::max_element(big.Keys.begin(), big.Keys.end()));
        smallKeys.insert(smallKeys.end(), few.Keys.begin(), few.Keys.end());
    }
    std::printf("%d accounts, medians of 5:\n", records);
    std::printf("  reading the vault file alone:        %7.1f ms\n", Median(read));
    std::printf("  signing in until the list is painted: %7.1f ms (%.2f x the read)\n",
                Median(signIn), Median(signIn) / Median(read));
    std::printf("  100 scroll steps, each painted:       %7.1f ms (30 accounts: %.1f ms)\n",
                Median(scroll), Median(smallScroll));
    std::printf("  select the last row, edit, paint:     %7.1f ms (30 accounts: %.1f ms)\n",
                Median(edit), Median(smallEdit));
    std::printf("  a search keystroke, painted:          %7.1f ms (30 accounts: %.1f ms)\n",
                Median(keys), Median(smallKeys));
    std::printf("  the slowest keystroke of a run:       %7.1f ms\n", Median(slowestKey));
    return 0;
}
