// SPDX-License-Identifier: GPL-3.0-or-later
// The accounts list's model on its own, without the window: Qt's own model tester watches every
// change it makes, and the rows follow the session's records and the search.

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include "core/settings_defaults.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "vault/vault_file.h"

namespace {

const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

// The cells as the page writes them: the record's texts, one picture per column, and every
// other row shaded; an edit stores the text in its field.
class TCells final : public TAccountsCells {
public:
    TAccountsListModel* Model = nullptr;

    QString VirtualStringTree1GetText(int row, int column) const override {
        const TEntry& entry = Model->Entry(row);
        return QString::fromStdString(column == 0   ? entry.Site
                                      : column == 1 ? entry.Login
                                                    : entry.Password);
    }
    int VirtualStringTree1GetImageIndex(int column) const override { return column; }
    std::optional<QColor> VirtualStringTree1BeforeItemErase(int row) const override {
        return row % 2 == 0 ? std::optional<QColor>(Qt::lightGray) : std::nullopt;
    }
    bool VirtualStringTree1NewText(int row, int column, const QString& text) override {
        TEntry entry = Model->Entry(row);
        (column == 0   ? entry.Site
         : column == 1 ? entry.Login
                       : entry.Password) = text.toStdString();
        Model->Store(row, std::move(entry));
        return true;
    }
};

// A vault of `records` under "m", read and signed into through the model, which Qt's tester
// watches.
struct TSignedInModel {
    QTemporaryDir Folder;
    std::string Path = Folder.filePath(QStringLiteral("veltra.vtk")).toStdString();
    std::unique_ptr<TVaultSession> Session;
    TCells Cells;
    std::unique_ptr<TAccountsListModel> Model;
    std::unique_ptr<QAbstractItemModelTester> Tester;

    explicit TSignedInModel(std::vector<TCompatibleRecord> records) {
        SaveVaultFile(Path, {TSecretText(std::string("m")), std::move(records)}, Keys);
        Session = std::make_unique<TVaultSession>(Path, Keys);
        Model = std::make_unique<TAccountsListModel>(
            Cells, *Session, [](const std::function<void()>& run) { run(); }, nullptr);
        Cells.Model = Model.get();
        Tester = std::make_unique<QAbstractItemModelTester>(
            Model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Model->Load({});
    }
    bool SignIn() { return Model->SignIn(Session->PrepareSignIn(TSecretText(std::string("m")))()); }
};

QStringList Sites(const TAccountsListModel& model) {
    QStringList sites;
    for (int row = 0; row < model.rowCount(); ++row) {
        sites << model.index(row, 0).data().toString();
    }
    return sites;
}

}  // namespace

class AccountsListModelTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheRecordsAndTheSearch() {
        TSignedInModel fixture({{"mail.example", "Anna", "p1"},
                                {"bank.example", "bob", "p2"},
                                {"shop.example", "ANNA.P", "p3"}});
        QVERIFY(fixture.SignIn());
        TAccountsListModel& model = *fixture.Model;
        TVaultSession& session = *fixture.Session;
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), TAccountsListModel::ColumnCount);
        // A password shows as eight bullets whatever its length, until asked for; what an edit
        // starts from is the password itself.
        const QString mark(8, QChar(0x2022));
        QCOMPARE(model.index(1, 2).data().toString(), mark);
        QCOMPARE(model.index(1, 2).data(Qt::EditRole).toString(), QStringLiteral("p2"));
        model.ShowPasswords(true);
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("p2"));
        model.ShowPasswords(false);
        QCOMPARE(model.index(1, 2).data().toString(), mark);
        QVERIFY(model.setData(model.index(1, 2), QString(), Qt::EditRole));
        QCOMPARE(model.index(1, 2).data().toString(), QString());  // none: no mark
        QVERIFY(model.setData(model.index(1, 2), QStringLiteral("p2"), Qt::EditRole));
        QCOMPARE(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        QVERIFY(!model.index(1, 0).data(Qt::BackgroundRole).isValid());

        model.Search(QStringLiteral("anna"));
        QCOMPARE(Sites(model), (QStringList{"mail.example", "shop.example"}));
        QCOMPARE(model.Record(1), std::size_t{2});
        QCOMPARE(model.RowOf(1), -1);
        // A new record that matches shows; one that does not is kept, out of view.
        model.Append({"anna.example", "x", "p4"});
        model.Append({"other.example", "y", "p5"});
        QCOMPARE(Sites(model), (QStringList{"mail.example", "shop.example", "anna.example"}));
        QCOMPARE(session.Records().size(), std::size_t{5});
        // An edit in a cell goes through the page's handler into the session.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("Anne"), Qt::EditRole));
        QCOMPARE(session.Records()[0].Login, std::string("Anne"));
        model.Remove(1);
        QCOMPARE(Sites(model), (QStringList{"mail.example", "anna.example"}));
        QCOMPARE(model.Record(1), std::size_t{2});

        model.Search(QString());
        QCOMPARE(Sites(model),
                 (QStringList{"mail.example", "bank.example", "anna.example", "other.example"}));
        model.SetHeaders({QStringLiteral("Site"), QStringLiteral("Login"), QStringLiteral("Pw")});
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Pw"));
    }

    // A lock forgets the records and the search; signing in again brings both back.
    void aLockForgetsTheRecordsAndTheSearch() {
        TSignedInModel fixture({{"mail.example", "Anna", "p1"}, {"bank.example", "bob", "p2"}});
        QVERIFY(fixture.SignIn());
        TAccountsListModel& model = *fixture.Model;
        TVaultSession& session = *fixture.Session;
        model.Search(QStringLiteral("bank"));
        QCOMPARE(model.rowCount(), 1);

        model.Lock();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(session.Locked() && !session.SignedIn() && session.Records().empty());
        QVERIFY(!model.Searching());

        model.Load({});
        QVERIFY(!session.Locked());
        QVERIFY(fixture.SignIn());
        QCOMPARE(Sites(model), (QStringList{"mail.example", "bank.example"}));
        model.Search(QStringLiteral("mail"));
        QCOMPARE(Sites(model), (QStringList{"mail.example"}));
    }
};

QTEST_MAIN(AccountsListModelTest)
#include "accounts_list_model_test.moc"
