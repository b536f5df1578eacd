#include <QtTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "gui/qt_text.h"
#include "support/fake_dialogs.h"

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(Dir.isValid());
        // No settings file of the machine's user may leak into the test.
        qputenv("XDG_CONFIG_HOME", Dir.path().toLocal8Bit());
        Vault = Dir.filePath(QStringLiteral("veltra.vtk")).toStdString();
        std::filesystem::remove(Vault);
        std::ofstream(Vault) << "vault";
    }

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
        steps.SelectLanguage();
        steps.WarnIfVaultReadOnly();
        QVERIFY(dialogs->AllShown());
        QCOMPARE(ToQString(dialogs->Shown.at(0).Title), title);
        QCOMPARE(DisplayText(dialogs->Shown.at(0).Text), shown);
    }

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

private:
    Services ServicesWith(std::shared_ptr<Dialogs> dialogs, const QString& argument) {
        Services services;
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
