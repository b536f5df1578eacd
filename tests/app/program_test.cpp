// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "core/settings_defaults.h"
#include "gui/services/qt_text.h"
#include "support/fake_dialogs.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

// Tests how the program starts and ends, partly in-process with TProgramSteps or TMainForm and
// scripted dialogs, partly by starting the built program as a child process. QtTest calls init()
// before each test and each data row, which puts a fresh writable vault into Dir; ServicesWith
// then hands its path, one switch and the fake dialogs to the steps. Dir and the process
// environment are shared by the tests, so another file left there stays for the next one. The
// child-process tests set up their own environment and observe the program through its exit
// status, standard error and /proc.
class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(Dir.isValid());
        // No settings file of the machine's user may leak into the test.
        qputenv("XDG_CONFIG_HOME", Dir.path().toLocal8Bit());
        Vault = Dir.filePath(QStringLiteral("veltra.vtk")).toStdString();
        // An earlier test may have left the vault at mode 0444, and opening that for writing would
        // fail. Removing it needs write access to the folder, not to the file, and the new file
        // has its write bit again.
        std::filesystem::remove(Vault);
        std::ofstream(Vault) << "vault";
    }

    // QtTest pairs this with the test of the same name by the _data suffix, and the column names
    // must match those in QFETCH. The expected text holds the vault's file name without its
    // folder, so it has to follow the name set in init().
    void readOnlyVaultWarnsInTheChosenLanguage_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << "/eng"
                            << "Base accounts not available"
                            << "It is impossible to access the file of accounts \"veltra.vtk\" as "
                               "he set the read Only attribute.\nPossible he is on a CD disk or on "
                               "another available device.\n\nSupport: support@veltrane.app";
        QTest::newRow("ru")
            << "/rus"
            << "База аккаунтов недоступна"
            << "Невозможно получить доступ к файлу аккаунтов \"veltra.vtk\" так-как "
               "у него установлен атрибут Только чтение.\nВозможно он находится на "
               "компакт диске или на другом недоступном устройстве.\n\nПоддержка: "
               "support@veltrane.app";
    }

    void readOnlyVaultWarnsInTheChosenLanguage() {
        QFETCH(QString, argument);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(::chmod(Vault.c_str(), 0444), 0);
        auto dialogs = std::make_shared<TFakeDialogs>();
        dialogs->Expect(TDialogKind::Warning);
        TProgramSteps steps(ServicesWith(dialogs, argument));
        // The warning is worded in the language this step picks from the argument, so it has to
        // run before WarnIfVaultReadOnly.
        steps.SelectLanguage();
        steps.WarnIfVaultReadOnly();
        QVERIFY(dialogs->AllShown());
        QCOMPARE(ToQString(dialogs->Shown.at(0).Title), title);
        QCOMPARE(DisplayText(dialogs->Shown.at(0).Text), shown);
    }

    // One fake serves both steps objects, so the single check at the end covers the writable vault
    // from init() and then the removed one. No dialog is expected from either.
    void writableOrMissingVaultGivesNoWarning() {
        auto dialogs = std::make_shared<TFakeDialogs>();
        TProgramSteps writable(ServicesWith(dialogs, "/eng"));
        writable.SelectLanguage();
        writable.WarnIfVaultReadOnly();
        std::filesystem::remove(Vault);
        TProgramSteps missing(ServicesWith(dialogs, "/eng"));
        missing.WarnIfVaultReadOnly();
        QVERIFY(dialogs->Shown.empty());
    }

    void aBrokenSettingsFileIsShownAndEndsTheProgram() {
        const QString folder = Dir.filePath(QStringLiteral("veltrane"));
        QDir().mkpath(folder);
        std::ofstream((folder + QStringLiteral("/veltrane.ini")).toStdString())
            << "[crypto]\ndigest_init = 1 2 3\n";
        auto dialogs = std::make_shared<TFakeDialogs>();
        dialogs->Expect(TDialogKind::Error);
        Services services = ServicesWith(dialogs, "/eng");
        std::optional<int> ended;
        // Records the exit code instead of ending the test process. The optional tells "never
        // called" (empty) from "called with 1". The lambda holds a reference to ended, which is
        // declared before steps and so outlives it.
        services.EndProgram = [&ended](int code) { ended = code; };
        TProgramSteps steps(std::move(services));
        steps.SelectLanguage();
        QVERIFY(dialogs->AllShown());
        QVERIFY(ToQString(dialogs->Shown.at(0).Text).contains(QStringLiteral("line 2")));
        QCOMPARE(ended, std::optional<int>(1));
        // init() renews the vault but not this file. Left in Dir, it would break the settings for
        // later tests, which look in the same configuration folder.
        QFile::remove(folder + QStringLiteral("/veltrane.ini"));
    }

    // With no display to show the window on, the program says what is missing and how to run
    // it, in the system's language, rather than let the toolkit abort.
    void noDisplaySaysWhatIsMissing() {
        for (const auto& [lang, words] :
             {std::pair{"C.UTF-8", "no display to show the window on"},
              std::pair{"ru_RU.UTF-8", "нет дисплея, на котором показать окно"}}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Without the first three the program has no display and no platform plugin chosen for
            // it, such as offscreen. The other three outrank LANG in choosing the message
            // language, so they must go before LANG can decide it.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL",
                                     "LC_MESSAGES", "LANGUAGE"}) {
                environment.remove(QString::fromLatin1(name));
            }
            environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
            QProcess program;
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(VELTRANE_PROGRAM), QStringList{});
            QVERIFY(program.waitForFinished(20000));
            // An abort by the toolkit would end the child by a signal and show as CrashExit; a
            // message followed by a normal return with code 1 does not.
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 1);
            const QString said = QString::fromUtf8(program.readAllStandardError());
            QVERIFY2(said.contains(QString::fromUtf8(words)), qPrintable(said));
            QVERIFY(said.contains(QStringLiteral("xvfb-run veltrane")));
        }
    }

    void theSignInSecretLeavesTheCommandLineAndATermSignalClosesTheWindow() {
        QTemporaryDir home;
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELTRANE_PROGRAM),
                      {QStringLiteral("/eng"), QStringLiteral("/auth_topsecret")});
        QVERIFY(program.waitForStarted());
        // Running once its single-instance socket is up.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(runtime + QStringLiteral("/orlenby.veltrane_ua")), 20000);
        // The kernel shows the arguments here, normally with a zero byte after each. The expected
        // text has a space before /eng and one zero byte at the end, so the program has rewritten
        // the whole area.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(program.processId()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        // The program and its other switch, and nothing that shows the secret or its length.
        QCOMPARE(cmdline.readAll(), QByteArray(VELTRANE_PROGRAM " /eng") + '\0');
        // SIGTERM once the program catches it (its window is up by then).
        const auto catchesTerm = [&program] {
            QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
            if (!status.open(QIODevice::ReadOnly)) {
                return false;
            }
            // SigCgt is a hexadecimal mask of the caught signals in which signal n has bit n - 1.
            // SIGTERM is 15, so bit 14 (0x4000) is tested; mid(7) skips the label "SigCgt:".
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:")) {
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) &
                            (1ULL << (SIGTERM - 1))) != 0;
                }
            }
            return false;
        };
        // Before the handler is installed, SIGTERM would kill the child outright and exitStatus()
        // would be CrashExit.
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(), 20000);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A termination signal closes the window as the user would: what this run changed is in the
    // file afterwards, record by record.
    void aTermSignalSavesWhatChanged() {
        TTestServices test;
        const TVaultKeys keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m")), {{"old", "l", "p"}}}, keys);
        TMainForm form(test.Make());
        form.show();
        QTabWidget* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheet4")));
        const auto type = [&form](const char* box, const char* text) {
            form.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QString::fromUtf8(text));
        };
        const auto click = [&form](const char* button) {
            form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
        type("Edit11", "m");
        // Queued ahead of the clicks, so that the answer is ready when the form raises its
        // question during one of them.
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);  // not protected now
        click("btn_OK");
        click("btn_AddRecord");
        type("Edit5", "new");
        type("Edit6", "login");
        type("Edit7", "password");
        click("btn_OK");
        // Must come before the kill below: the signal goes to the test process itself, whose
        // default action would be to die.
        CloseOnTerminationSignals(&form);
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
        // The record from the file stays first and the added one follows it. Reading the vault
        // back from disk shows that closing the form saved it.
        const std::vector<TCompatibleRecord> expected{{"old", "l", "p"},
                                                      {"new", "login", "password"}};
        QCOMPARE(LoadVaultFile(test.VaultPath(), keys).Entries, expected);
        ::signal(SIGTERM, SIG_DFL);
    }

private:
    Services ServicesWith(std::shared_ptr<Dialogs> dialogs, const QString& argument) {
        Services services;
        // The caller keeps its own shared_ptr, so it can read what was shown after the steps are
        // done.
        services.Dialog = std::move(dialogs);
        services.Arguments = {argument.toStdString()};
        services.VaultPath = Vault;
        return services;
    }

    QTemporaryDir Dir;
    std::string Vault;
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
