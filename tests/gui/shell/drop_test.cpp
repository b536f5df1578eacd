// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMimeData>
#include <QtTest>

#include <sys/stat.h>

#include <fstream>

#include "generate/file_password.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"

namespace {

// Drops these addresses on a control of the window, as a file manager does (offering a copy or
// a move, and proposing the move), and lets the window take the drop. True when the control (or
// the window through it) accepted it, and took it as a copy at every step: a source told "move"
// may delete the file.
bool Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    const bool copied = enter.dropAction() == Qt::CopyAction &&
                        move.dropAction() == Qt::CopyAction && drop.dropAction() == Qt::CopyAction;
    return drop.isAccepted() && copied;
}

// A file of the test's folder with this content.
QString MakeFile(const QTemporaryDir& folder, const char* name, const std::string& content) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << content;
    return path;
}

QString PasswordOf(const QString& path) {
    return ToQString(PasswordFromCrc(FileCrc32(path.toStdString())));
}

void ShowPage(TMainForm& form, const char* page) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentWidget(Control<QWidget>(form, page));
}

QString Result(TMainForm& form) {
    return Control<TResultBox>(form, "GeneredPassText")->Text();
}

}  // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    void onTheGeneratorPageADropMakesTheFilesPassword() {
        TTestServices test;
        const QString first = MakeFile(test.Folder, "first.txt", "one");
        // A path far longer than 256 characters arrives whole.
        const QString deep = test.Folder.filePath(
            QString(120, QLatin1Char('d')) + QLatin1Char('/') + QString(120, QLatin1Char('e')));
        QVERIFY(QDir().mkpath(deep));
        const QString second = deep + QStringLiteral("/второй файл.bin");
        std::ofstream(QFile::encodeName(second).toStdString(), std::ios::binary) << "two";
        QVERIFY(second.toUtf8().size() > 256);
        TMainForm form(test.Make());
        form.show();
        // Only the first file of a drop counts; a web address before it is passed over.
        QVERIFY(Drop(&form, {QUrl(QStringLiteral("https://example.org/a.txt")),
                             QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
        QCOMPARE(Control<QComboBox>(form, "cb_Mode")->currentIndex(), 3);
        QVERIFY(!Control<QWidget>(form, "Edit1")->isHidden());  // the file mode's controls
        QCOMPARE(Result(form), PasswordOf(first));
        QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("first.txt"));
        // Over a box that takes text, the file is still the window's.
        QVERIFY(Drop(Control<QWidget>(form, "Edit8"), {QUrl::fromLocalFile(second)}));
        QCOMPARE(Result(form), PasswordOf(second));
        QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("второй файл.bin"));
        // The result box takes no drops: through it, the window gets the file.
        QVERIFY(Drop(Control<TResultBox>(form, "GeneredPassText")->viewport(),
                     {QUrl::fromLocalFile(first)}));
        QCOMPARE(Result(form), PasswordOf(first));
    }

    void aFileThatCannotBeReadBringsThePromptsBack() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        test.Dialog->Expect(TDialogKind::Error);
        QVERIFY(Drop(&form, {QUrl::fromLocalFile(test.Folder.path())}));  // a folder
        QVERIFY(test.Dialog->AllShown());
        // A pipe nobody writes to is refused at once rather than waited on.
        const QString fifo = test.Folder.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        test.Dialog->Expect(TDialogKind::Error);
        QVERIFY(Drop(&form, {QUrl::fromLocalFile(fifo)}));
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(Result(form), MessageText(TMessageId::SelectFileForPassword));
        QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(),
                 MessageText(TMessageId::ClickToSelectFile));
    }

    void webAddressesAndTextAreNoFiles() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        const QString before = Result(form);
        QVERIFY(!Drop(&form, {QUrl(QStringLiteral("https://example.org/file.txt"))}));
        QMimeData text;
        text.setText(QStringLiteral("/etc/hostname"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(&form, &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(Control<QComboBox>(form, "cb_Mode")->currentIndex(), 0);
        QCOMPARE(Result(form), before);
    }

    void theOtherPagesTakeADropAsTheirsOrNotAtAll() {
        TTestServices test;
        const QString file = MakeFile(test.Folder, "secret.doc", "data");
        TMainForm form(test.Make());
        form.show();
        ShowPage(form, "TabSheet2");
        QVERIFY(Drop(&form, {QUrl::fromLocalFile(file)}));
        auto* fileEdit = Control<TClickEdit>(form, "FileEdit");
        QCOMPARE(fileEdit->text(), QStringLiteral("secret.doc"));
        QVERIFY(!fileEdit->HasPromptLook());
        for (const char* page : {"TabSheet4", "TabSheet3"}) {
            ShowPage(form, page);
            Drop(&form, {QUrl::fromLocalFile(test.Folder.filePath(QStringLiteral("x")))});
        }
        QCOMPARE(fileEdit->text(), QStringLiteral("secret.doc"));
        QCOMPARE(Control<QComboBox>(form, "cb_Mode")->currentIndex(), 0);
    }

    void aDropWhileAPasswordIsMadeIsLetGo() {
        TTestServices test;
        const QString first = MakeFile(test.Folder, "first.txt", std::string(1 << 20, 'a'));
        const QString second = MakeFile(test.Folder, "second.txt", "b");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(second)});
        Services services = test.Make();
        services.TimeSliceMs = 0;
        // The second drop arrives when the first file's job asks the time for the first time.
        QWidget* target = nullptr;
        services.NowMs = [&target, &data] {
            if (target != nullptr) {
                QCoreApplication::postEvent(
                    target,
                    new QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {}));
                QCoreApplication::postEvent(target, new QDropEvent(QPointF(5, 5), Qt::CopyAction,
                                                                   &data, Qt::LeftButton, {}));
                target = nullptr;
            }
            return std::int64_t{0};
        };
        TMainForm form(std::move(services));
        form.show();
        target = &form;
        QVERIFY(Drop(&form, {QUrl::fromLocalFile(first)}));
        QCoreApplication::processEvents();
        QVERIFY(target == nullptr);
        QCOMPARE(Result(form), PasswordOf(first));
        QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("first.txt"));
    }

    void aDropWhileAListIsMadeIsLetGo() {
        TTestServices test;
        const QString file = MakeFile(test.Folder, "file.txt", "f");
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(30);
        bool accepted = false;
        taskbar->AtItem = 10;
        taskbar->Action = [&] { accepted = Drop(&form, {QUrl::fromLocalFile(file)}); };
        Control<TButton>(form, "Button1")->click();
        QVERIFY(accepted);
        QCoreApplication::processEvents();
        QCOMPARE(Control<QComboBox>(form, "cb_Mode")->currentIndex(), 0);
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->document()->blockCount(), 30);
    }
};

QTEST_MAIN(DropTest)
#include "drop_test.moc"
