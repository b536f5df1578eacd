// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "crypto/strong.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/test_services.h"

namespace {

// Drives the encryption page through its real controls and checks the file on disk, the message
// boxes and the progress display after each job. For every test, init builds fresh services, a
// recording taskbar and a window, and cleanup fails if an expected dialog never came up. A test
// writes a file with Write, picks it with Choose, queues the dialogs it expects and only then
// clicks, because the click returns after the job has ended. What happens in the middle of a job
// is seen through the taskbar, which the job calls at each progress point, and through the timer
// in LabelsDuring.
std::string Data(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(i * 13 + 5);
    }
    return s;
}

// Records what the page shows at each progress point.
class TProgressTaskbar : public TaskbarProgress {
public:
    // Takes the address of the fixture's pointer rather than a form, since the taskbar must exist
    // before the window that receives it. The pointer is read at each progress report, by which
    // time init has set it.
    explicit TProgressTaskbar(TMainForm** form) : Form_(form) {}
    bool Create() override { return true; }
    // Does not touch the form, so it also works while the window is still being built and the
    // pointer is null.
    void SetState(int state) override { States.push_back(state); }
    void SetValue(std::uint64_t done, std::uint64_t total) override {
        // Must not be null here: a progress report is valid only after init has stored the window
        // in Form.
        TMainForm* form = *Form_;
        // Copies the controls' state at the moment of the report. The job resets the bar, the
        // picture and the buttons when it ends, so reading them after the click would show only
        // the idle values.
        Points.push_back({done, total, Control<TBlockBar>(*form, "FileProgressBar")->position(),
                          Control<QLabel>(*form, "Image3")->width(), form->State().FileJobActive,
                          Control<TButton>(*form, "Button4")->isEnabled()});
        if (Action) {
            // The action is moved out and the member emptied before the call, so it runs once, at
            // the next progress point. It may let events through or cause another report without
            // starting itself again, and a test may store a new action for a later job.
            auto action = std::move(Action);
            Action = nullptr;
            action();
        }
    }
    // Done and Total are the numbers handed to the taskbar; Position and Width are what the window
    // showed at that moment. Keeping both lets a test check that they agree.
    struct TPoint {
        std::uint64_t Done, Total;
        int Position, Width;
        bool Active, ButtonEnabled;
    };
    std::vector<TPoint> Points;
    std::vector<int> States;
    // Runs inside a progress report, so the job is still active and its buttons are still
    // disabled. Empty means that the report is only recorded.
    std::function<void()> Action;

private:
    TMainForm** Form_;
};

}  // namespace

class EncryptionPageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The previous test's window is destroyed when Window is assigned below, so the old
        // pointer is dropped first.
        Form = nullptr;
        Test = std::make_unique<TTestServices>();
        // Kept as a shared pointer because the fixture goes on reading the records after the
        // services have been moved into the window.
        Taskbar = std::make_shared<TProgressTaskbar>(&Form);
        Services services = Test->Make();
        services.Taskbar = Taskbar;
        Window = std::make_unique<TMainForm>(std::move(services));
        Form = Window.get();
        Form->show();
        // The page's tab is brought to the front, as a user would do before using its controls.
        Control<QTabWidget>(*Form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(*Form, "TabSheet2"));
        // Strong is the default (main_form_test); most cases here are the compatible
        // modes, chosen as a user chooses them.
        Control<QRadioButton>(*Form, "SecureOption")->setChecked(true);
        // Drops the states recorded while the window was set up, so that a test can compare the
        // whole list with what its own job sent.
        Taskbar->States.clear();
    }

    // Runs after each test. A dialog that was queued but never came up fails the test here, so the
    // tests need not check this themselves.
    void cleanup() { QVERIFY(Test->Dialog->AllShown()); }

    void nothingChosenYet() {
        Test->Dialog->Expect(TDialogKind::Warning);
        Control<TButton>(*Form, "Button4")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::SelectSourceFile));
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Title),
                 MessageText(TMessageId::NothingToEncrypt));
        // No state was sent, so the warning came before any job was begun.
        QVERIFY(Taskbar->States.empty());
    }

    void progressOfA64KiBFile() {
        // 65536 bytes are two steps of 32768, which gives one progress point in the middle and one
        // at the end.
        const std::string path = Write("a.bin", Data(65536));
        Choose(path);
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("secret"));
        // Queued before the click, because the completion box opens while the click is still being
        // handled.
        Test->Dialog->Expect(TDialogKind::Information);
        const QStringList labels =
            LabelsDuring([this] { Control<TButton>(*Form, "Button4")->click(); });
        // Looks for these two texts and tolerates others, since the probe records whatever label
        // it meets while the job is active.
        QVERIFY(labels.contains(QStringLiteral("Encrypted blocks: 32768 of 65536")));
        QVERIFY(labels.contains(QStringLiteral("Encrypted blocks: 65536 of 65536")));
        QCOMPARE(Taskbar->Points.size(), std::size_t{2});
        const auto& half = Taskbar->Points[0];
        // The taskbar is given bar units, not bytes. With 433 units for the whole file, 32768 of
        // 65536 bytes come to 216.5, which is cut to 216.
        QCOMPARE(half.Done, std::uint64_t{216});
        QCOMPARE(half.Total, std::uint64_t{433});
        QCOMPARE(half.Position, 216);
        // The picture is as many pixels wide as the bar has units, so both show 216 at the middle.
        QCOMPARE(half.Width, 216);
        // The button is disabled during the job, which lets events through: without this a second
        // click could start another job inside the first.
        QVERIFY(half.Active && !half.ButtonEnabled);
        QCOMPARE(Taskbar->Points[1].Position, 433);
        // Then everything is reset, and the completion box follows.
        QCOMPARE(Control<TBlockBar>(*Form, "FileProgressBar")->position(), 0);
        QCOMPARE(Control<QLabel>(*Form, "Image3")->width(), 0);
        QCOMPARE(Control<QLabel>(*Form, "Label5")->text(), MessageText(TMessageId::AwaitingAction));
        QVERIFY(!Form->State().FileJobActive && Control<TButton>(*Form, "Button4")->isEnabled() &&
                Control<TButton>(*Form, "Button3")->isEnabled());
        // The whole list for one job: 2 is sent first and 0 last, with nothing between them. A
        // missing 0 would mean that the taskbar was not reset.
        QCOMPARE(Taskbar->States, (std::vector<int>{2, 0}));
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileEncrypted));
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Title),
                 MessageText(TMessageId::EncryptionComplete));
        // The job works on the chosen file itself, so the same path now holds other bytes.
        QVERIFY(ReadFile(path) != Data(65536));
    }

    void aSmallFileActsOnceAndRoundTrips() {
        const std::string path = Write("b.bin", Data(1000));
        Choose(path);
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("пароль"));
        Test->Dialog->Expect(TDialogKind::Information);
        // 1000 bytes are less than one step of 32768, so a single label appears. The lists are
        // compared whole, so an extra label would fail too.
        QCOMPARE(LabelsDuring([this] { Control<TButton>(*Form, "Button4")->click(); }),
                 QStringList{QStringLiteral("Encrypted blocks: 1000 of 1000")});
        QCOMPARE(Taskbar->Points.size(), std::size_t{1});
        // The only point is also the last, so the bar goes straight to its full 433.
        QCOMPARE(Taskbar->Points[0].Position, 433);
        Test->Dialog->Expect(TDialogKind::Information);
        // The chosen file and the password are still in their fields, so decryption needs no new
        // choice.
        QCOMPARE(LabelsDuring([this] { Control<TButton>(*Form, "Button3")->click(); }),
                 QStringList{QStringLiteral("Decoded blocks: 1000 of 1000")});
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileDecrypted));
        QCOMPARE(ReadFile(path), Data(1000));

        // Fast then Secure: no error, and the bytes stay scrambled.
        Control<QRadioButton>(*Form, "FastOption")->setChecked(true);
        // A completion box is expected for both jobs although the modes differ: these modes do not
        // notice that a file was encrypted in the other one.
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button4")->click();
        Control<QRadioButton>(*Form, "SecureOption")->setChecked(true);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button3")->click();
        QVERIFY(ReadFile(path) != Data(1000));
        // Neither mode changes the length: 1000 bytes stay 1000 after both jobs.
        QCOMPARE(ReadFile(path).size(), std::size_t{1000});
    }

    void strongRoundTripsAndRefusesWhatWouldHarm() {
        // 70000 is not a multiple of 32768: two full steps make 65536 and leave 4464 bytes, so the
        // last piece is a short one.
        const std::string path = Write("s.bin", Data(70000));
        Choose(path);
        // Any character: its UTF-8 bytes make the key.
        const QString password = QStringLiteral("пароль 漢字 🔑");
        Control<QLineEdit>(*Form, "KeyEdit")->setText(password);
        QCOMPARE(Control<QRadioButton>(*Form, "StrongOption")->text(),
                 QStringLiteral("Strong (recommended)"));
        Control<QRadioButton>(*Form, "StrongOption")->setChecked(true);
        Test->Dialog->Expect(TDialogKind::Information);
        const QStringList labels =
            LabelsDuring([this] { Control<TButton>(*Form, "Button4")->click(); });
        QVERIFY(labels.contains(QStringLiteral("Encrypted blocks: 70000 of 70000")));
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileEncrypted));
        // Kept as the reference for the refusals below, each of which must leave exactly these
        // bytes on disk.
        const std::string encrypted = ReadFile(path);
        // The file begins with the mark of the Strong mode, which is what tells such a file from
        // others.
        QCOMPARE(encrypted.substr(0, StrongMagic.size()), std::string(StrongMagic));
        // A failed QCOMPARE in a lambda leaves only the lambda. The failure is recorded, but the
        // test goes on with its next statement.
        const auto refusedBecause = [this, &path, &encrypted](const char* reason) {
            QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                     MessageText(TMessageId::FileJobFailed) + QLatin1Char('\n') +
                         QString::fromUtf8(reason));
            QCOMPARE(ReadFile(path), encrypted);
        };

        // Quickly would "decrypt" it into garbage: refused, with a password it could take.
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("пароль"));
        Control<QRadioButton>(*Form, "FastOption")->setChecked(true);
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button3")->click();
        refusedBecause("The file is encrypted in the Strong mode: decrypt it in that mode.");
        // Encrypting it again is the user's choice.
        Control<QRadioButton>(*Form, "StrongOption")->setChecked(true);
        // "No" must end the matter: no completion box is queued, and the file is compared with the
        // saved bytes below.
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Control<TButton>(*Form, "Button4")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Title), QStringLiteral("Encrypt again?"));
        QCOMPARE(ReadFile(path), encrypted);
        // Strong is still chosen from the step above, so this time the mode is right and only the
        // password is wrong.
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("wrong"));
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button3")->click();
        refusedBecause("Wrong password, or the file's header is damaged. The file is unchanged.");

        // The file survived three refused jobs, and the right password still restores it in full.
        Control<QLineEdit>(*Form, "KeyEdit")->setText(password);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button3")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileDecrypted));
        QCOMPARE(ReadFile(path), Data(70000));
        // The earlier errors must not leave the page busy, and neither must the success.
        QVERIFY(!Form->State().FileJobActive && Control<TButton>(*Form, "Button4")->isEnabled());
        // Decrypting with Strong chosen takes only a Strong file.
        Test->Dialog->Expect(TDialogKind::Error);
        // The same button again, now on a file that is already plain. It must be refused, not
        // "decrypted" a second time.
        Control<TButton>(*Form, "Button3")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileJobFailed) +
                     QStringLiteral("\nThe file is not encrypted in the Strong mode."));
        QCOMPARE(ReadFile(path), Data(70000));

        // An empty file, which the old modes refuse, goes there and back.
        const std::string empty = Write("empty.bin", "");
        // The mode and the password stay as they were; only the file changes.
        Choose(empty);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button4")->click();
        // With no content at all the encrypted file has 103 bytes, so this is what the format
        // itself adds. A change to the layout of the format shows up here.
        QCOMPARE(ReadFile(empty).size(), std::size_t{103});
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button3")->click();
        QCOMPARE(ReadFile(empty), std::string());
        QCOMPARE(Control<QLabel>(*Form, "Label5")->text(), MessageText(TMessageId::AwaitingAction));
    }

    void refusedFilesGiveOneErrorAndStayUnchanged() {
        const std::string empty = Write("empty.bin", "");
        Choose(empty);
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button4")->click();
        // One box for one failure. Choosing the file adds nothing to Shown, so the error is its
        // only entry.
        QCOMPARE(Test->Dialog->Shown.size(), std::size_t{1});
        // The message, then its real reason on a line of its own.
        const auto refusedBecause = [this](const char* reason) {
            QCOMPARE(
                ToQString(Test->Dialog->Shown.back().Text),
                MessageText(TMessageId::FileJobFailed) + QLatin1Char('\n') + QLatin1String(reason));
        };
        refusedBecause("The file is empty.");
        QCOMPARE(Control<QLabel>(*Form, "Label5")->text(), MessageText(TMessageId::AwaitingAction));
        // After a refusal the page must be ready for another try, as it is after a finished job.
        QVERIFY(!Form->State().FileJobActive && Control<TButton>(*Form, "Button4")->isEnabled());

        const std::string locked = Write("locked.bin", Data(5000));
        const int fd = ::open(locked.c_str(), O_RDONLY);
        // An flock lock belongs to the open file description, not to the process. The page's own
        // open of the same file therefore meets this lock although both run in one process.
        // LOCK_EX works on a descriptor opened for reading.
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        Choose(locked);
        Test->Dialog->Expect(TDialogKind::Error);
        // The descriptor must stay open during the click, because closing it releases the lock.
        Control<TButton>(*Form, "Button4")->click();
        ::close(fd);
        QCOMPARE(ReadFile(locked), Data(5000));
        refusedBecause("The file is locked by another program.");

        const std::string readOnly = Write("read-only.bin", Data(10));
        // The mode is changed after Write has filled the file, since 0444 takes away the right to
        // write.
        QCOMPARE(::chmod(readOnly.c_str(), 0444), 0);
        Choose(readOnly);
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button4")->click();
        refusedBecause("The file is read-only.");
        QCOMPARE(ReadFile(readOnly), Data(10));

        // A folder, and a pipe nobody writes to: refused at once, never waited on.
        const std::string fifo = Test->Folder.filePath(QStringLiteral("fifo")).toStdString();
        // A plain open of a pipe for reading blocks until somebody opens the other end. Nobody
        // does here, so a job that opened it that way would hang the test instead of failing it.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        // Both paths go through the same steps and must give the same reason, so the kind of file
        // is judged before its content is read.
        for (const std::string& other : {Test->Folder.path().toStdString(), fifo}) {
            Choose(other);
            Test->Dialog->Expect(TDialogKind::Error);
            Control<TButton>(*Form, "Button4")->click();
            refusedBecause("Not a regular file.");
        }

        // 4 GiB and more is beyond the cipher's counter: refused before anything is touched.
        const std::string huge = Write("huge.bin", Data(100));
        // 0x100000000 is 4294967296 bytes, the first size that 32 bits cannot count. truncate
        // extends the file with a hole, so on file systems with sparse files it takes almost no
        // space.
        QCOMPARE(::truncate(huge.c_str(), 0x100000000LL), 0);
        Choose(huge);
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button4")->click();
        // Reads just the first 100 bytes, the ones that were written. ReadFile would load all 4
        // GiB.
        std::ifstream head(huge, std::ios::binary);
        std::string first(100, '\0');
        head.read(first.data(), 100);
        QCOMPARE(first, Data(100));
        refusedBecause("The file is too large (4 GiB or more).");
        // Shrinks the file again, so that nothing later in the run can read or copy 4 GiB by
        // accident.
        QFile::resize(QString::fromStdString(huge), 0);

        // A password the code page cannot hold never becomes a key, and the message does not
        // name its character: that would show part of the password.
        const std::string asked = Write("asked.bin", Data(100));
        Choose(asked);
        // The first four characters are ordinary Cyrillic, as in the password that works in the
        // small-file test; only the last one has no place in the code page.
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("ключ😀"));
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button4")->click();
        // Only the beginning is compared. The next check makes sure that the code point of the
        // character is not given in the rest.
        QVERIFY(ToQString(Test->Dialog->Shown.back().Text)
                    .startsWith(QStringLiteral("The password holds a character")));
        QVERIFY(!ToQString(Test->Dialog->Shown.back().Text).contains(QStringLiteral("U+1F600")));
        // Covers the whole test: none of the refused files above reached even one progress point.
        QVERIFY(Taskbar->Points.empty());
        QCOMPARE(ReadFile(asked), Data(100));
    }

    void closingDuringAJob() {
        // Two steps of 32768, so the action at the first point runs when half of the file is still
        // to be done.
        const std::string path = Write("c.bin", Data(65536));
        // The field keeps this file for both jobs of the test: encryption first, then decryption.
        Choose(path);
        // "No": the window stays and the job goes on to its end.
        Taskbar->Action = [this] { QVERIFY(!Form->close()); };
        // Queued in the order in which the boxes come up: the question from the first progress
        // point, then the completion box.
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button4")->click();
        // Shown counts from the start of the test. The first job adds entries 0 and 1, so the
        // question of the second job is entry 2.
        QCOMPARE(ToQString(Test->Dialog->Shown[0].Text), MessageText(TMessageId::CancelEncryption));
        QCOMPARE(ToQString(Test->Dialog->Shown[0].Title),
                 MessageText(TMessageId::CancelEncryptionTitle));
        // EndedWith points to an optional that stays empty until the program is told to end, so
        // "No" must leave it without a value.
        QVERIFY(!Test->EndedWith->has_value());
        // The last point has the bar at its full 433, so the job was not cut short by the
        // question.
        QCOMPARE(Taskbar->Points.back().Position, 433);
        // "Yes" while decrypting ends the program at once.
        Taskbar->Action = [this] { Form->close(); };
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Test->Dialog->Expect(TDialogKind::Information);  // the stand-in end lets the job finish
        Control<TButton>(*Form, "Button3")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown[2].Text), MessageText(TMessageId::CancelDecryption));
        QCOMPARE(ToQString(Test->Dialog->Shown[2].Title),
                 MessageText(TMessageId::CancelDecryptionTitle));
        // The outer star follows the pointer, and the comparison is with an optional holding 0,
        // the exit code. An empty optional would fail here.
        QCOMPARE(*Test->EndedWith, std::optional<int>(0));
        // The window does not close itself on "Yes"; the program is ended through the services
        // instead.
        QVERIFY(Form->isVisible());
    }

    // A Strong job never changes the file before it has the whole result: its question says
    // the file stays as it was, not that it will be damaged.
    void closingDuringAStrongJob() {
        const std::string path = Write("s.bin", Data(65536));
        Choose(path);
        Control<QRadioButton>(*Form, "StrongOption")->setChecked(true);
        Control<QLineEdit>(*Form, "KeyEdit")->setText(QStringLiteral("a strong key"));
        // close() returns false when the window refuses, and it is called at the first progress
        // point, while the job is active.
        Taskbar->Action = [this] { QVERIFY(!Form->close()); };
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button4")->click();
        // The title is the same as in the other modes and only the text differs, so the text is
        // written out here.
        QCOMPARE(ToQString(Test->Dialog->Shown[0].Text),
                 QStringLiteral("Stop encrypting? The file stays as it was."));
        QCOMPARE(ToQString(Test->Dialog->Shown[0].Title),
                 MessageText(TMessageId::CancelEncryptionTitle));
        QVERIFY(!Test->EndedWith->has_value());
    }

    void withoutRoomForACopyTheUserDecides() {
        const std::string path = Write("linked.bin", Data(1000));
        const std::string other = path + ".second-name";
        // A hard link gives the same file a second name. Replacing the file by a new copy would
        // leave the other name on the old content, so no copy may take its place.
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        Choose(path);
        // "No": nothing is written and nothing more is said.
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Control<TButton>(*Form, "Button4")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 QStringLiteral("No second copy of the file can be made beside it: the file has "
                                "several hard links, which a copy would part.\n\rChange the file "
                                "in place? If the job is interrupted, the file will be damaged "
                                "and cannot be restored."));
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Title),
                 QStringLiteral("Change the file in place?"));
        // Read through the second name, which shows the same file.
        QCOMPARE(ReadFile(other), Data(1000));
        QVERIFY(!Form->State().FileJobActive);
        QVERIFY(Control<TButton>(*Form, "Button4")->isEnabled());
        // "Yes": both names see the encrypted file.
        Test->Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Test->Dialog->Expect(TDialogKind::Information);
        Control<TButton>(*Form, "Button4")->click();
        QCOMPARE(ToQString(Test->Dialog->Shown.back().Text),
                 MessageText(TMessageId::FileEncrypted));
        // The second name shows the change only if the file itself was rewritten. A copy put in
        // its place would leave Data(1000) here.
        QVERIFY(ReadFile(other) != Data(1000));
        QCOMPARE(ReadFile(other), ReadFile(path));
        // Strong never works in place: it says what to do instead, and asks nothing.
        const std::string before = ReadFile(path);
        Control<QRadioButton>(*Form, "StrongOption")->setChecked(true);
        Test->Dialog->Expect(TDialogKind::Error);
        Control<TButton>(*Form, "Button4")->click();
        // Beginning and end are checked apart: first what the mode refuses, last the reason why no
        // copy can be made.
        QVERIFY(ToQString(Test->Dialog->Shown.back().Text)
                    .startsWith(QStringLiteral("Strong encryption never changes a file in place")));
        QVERIFY(ToQString(Test->Dialog->Shown.back().Text)
                    .endsWith(QStringLiteral("hard links, which a copy would part.")));
        QCOMPARE(ReadFile(path), before);
    }

private:
    // The texts Label5 shows whenever the job lets events through.
    QStringList LabelsDuring(const std::function<void()>& job) {
        QStringList labels;
        QTimer probe;
        // With an interval of 0 the timer fires whenever events are handled, so it sees the label
        // each time the job lets them through.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [this, &labels] {
            // The idle text, before and after the job, is left out by the first condition. The
            // second keeps each text once, in the order of first appearance.
            if (Form->State().FileJobActive &&
                !labels.contains(Control<QLabel>(*Form, "Label5")->text())) {
                labels << Control<QLabel>(*Form, "Label5")->text();
            }
        });
        probe.start();
        // Runs to its end before the list is returned. The timer is destroyed on return and its
        // connection with it, so the captured list is not used afterwards.
        job();
        return labels;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = Test->Folder.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary that is destroyed at the end of the statement. This flushes
        // and closes the file, so the page finds all bytes on disk. An older file of the same name
        // is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void Choose(const std::string& path) {
        // The answer must be queued before the signal, which opens the file dialog at once.
        Test->Dialog->ExpectOpen(path);
        Control<TClickEdit>(*Form, "FileEdit")->clicked();
        // The field shows just the last part of the path: "/tmp/x/a.bin" gives "a.bin". For a
        // folder this is the folder's own name.
        QCOMPARE(Control<TClickEdit>(*Form, "FileEdit")->text().toStdString(),
                 path.substr(path.rfind('/') + 1));
        QVERIFY(!Control<TClickEdit>(*Form, "FileEdit")->HasPromptLook());
    }

    // Does not own the window. The taskbar holds the address of this member, so it must stay in
    // place as long as the taskbar is used.
    TMainForm* Form = nullptr;
    std::unique_ptr<TTestServices> Test;
    std::shared_ptr<TProgressTaskbar> Taskbar;
    // Owns the window. It is declared last, so it is destroyed first when the fixture goes, while
    // the taskbar and the test services still exist.
    std::unique_ptr<TMainForm> Window;
};

// Makes the application object and runs the private slots as tests, with init and cleanup around
// each. The class is declared in a source file, so its generated code has to be included below.
QTEST_MAIN(EncryptionPageTest)
#include "encryption_page_test.moc"
