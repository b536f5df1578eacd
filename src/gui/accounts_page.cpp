// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accounts_page.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include <array>

#include "core/errors.h"
#include "gui/long_job.h"
#include "vault/site_address.h"
#include "vault/vault_file.h"

#include "gui/image_list.h"
#include "gui/look.h"
#include "gui/qt_text.h"

namespace {

// Shows the password records in a table that can be edited in place, and covers it with a panel
// for signing in, for making the master password or for typing a new record. Clicks and edits pass
// through RunHandler_ to the page's handlers, which change the records in List_ and set Changed_.
// LoadVault fills the list and the master password from the vault file, SaveVault writes them
// back, and Stamp_ remembers the file as this page last read or wrote it. PlaceCommands makes the
// command buttons, so it must run before any method that shows, hides or captions them.
constexpr int PageWidth = 445;
constexpr int PageHeight = 207;

// Each panel has the place and size of the table and paints its own background, so a shown panel
// covers what lies below it. Qt puts later siblings on top, so the order of the calls decides
// which panel wins.
QFrame* MakePanel(QWidget* page, const char* name) {
    auto* panel = Place<QFrame>(page, name, 0, 0, PageWidth, PageHeight);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// The master-password fields show a "*" for every character, in the bold fixed-pitch font.
void MakeSecretField(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // A "*" for every character, whatever the style would draw.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setFont(FixedPitchFont(12));
}

// The list's columns: site, login, password.
constexpr int ColumnCount = 3;
// Together 425 pixels, 20 fewer than PageWidth.
constexpr std::array<int, ColumnCount> ColumnWidths{165, 165, 95};
constexpr std::array<int, ColumnCount> LeastColumnWidths{29, 100, 90};

// The field a column shows.
template <typename Entry>
auto& Field(Entry& entry, int column) {
    // Every column but 0 and 1 counts as the password. Entry may be deduced as const, so one
    // function both reads stored records and gives a writable field to VirtualStringTree1NewText.
    return column == 0 ? entry.Site : column == 1 ? entry.Login : entry.Password;
}

}  // namespace

// The records, one row each; every cell's text, picture and background comes from the page's
// handlers when the list paints it.
class TAccountsPage::TListModel : public QAbstractTableModel {
public:
    // The page is also the Qt parent, so it deletes the model.
    explicit TListModel(TAccountsPage& page) : QAbstractTableModel(&page), Page_(page) {}

    const std::vector<TEntry>& Entries() const { return Entries_; }

    // Replaces all rows at once. A model reset makes the table drop its selection and current
    // cell, so no row is selected afterwards.
    void Reset(std::vector<TEntry> entries) {
        beginResetModel();
        Entries_ = std::move(entries);
        endResetModel();
    }
    void Append(const TEntry& entry) {
        // The size before the push is the new row's index: with 3 records the new one is row 3. Qt
        // must be told of the range before the vector changes.
        const int row = static_cast<int>(Entries_.size());
        beginInsertRows(QModelIndex(), row, row);
        Entries_.push_back(entry);
        endInsertRows();
    }
    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        // The row must exist, as nothing here checks it. Later records move up one place, so a row
        // number kept from before no longer fits.
        Entries_.erase(Entries_.begin() + row);
        endRemoveRows();
    }
    void Store(int row, TEntry entry) {
        Entries_[static_cast<std::size_t>(row)] = std::move(entry);
        // The whole row is announced, because one record fills all its cells.
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    void SetHeaders(QStringList headers) {
        Headers_ = std::move(headers);
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Qt also asks for the children of a cell; a table has none, so a valid parent gives 0.
        return parent.isValid() ? 0 : static_cast<int>(Entries_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Without this flag the table would refuse to open an editor on any cell.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                // The editor starts with the same full text that the cell shows.
                return Page_.VirtualStringTree1GetText(index.row(), index.column());
            case Qt::DecorationRole:
                return Icon(Page_.VirtualStringTree1GetImageIndex(index.column()));
            case Qt::BackgroundRole:
                if (const std::optional<QColor> colour =
                        Page_.VirtualStringTree1BeforeItemErase(index.row())) {
                    return *colour;
                }
                return {};
            default:
                return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) {
            return false;
        }
        // The handler has no return value, so the outcome comes back through this variable. It
        // starts as false and stays so when the handler ends early.
        bool stored = false;
        Page_.RunHandler_([&] {
            stored = Page_.VirtualStringTree1NewText(index.row(), index.column(), value.toString());
        });
        return stored;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Until SetHeaders has run the list is empty, and the base class then numbers the columns
        // from 1.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Headers_.size()) {
            return Headers_[section];
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // The pictures are made once; the list asks for one with every cell it paints.
    const QIcon& Icon(int image) const {
        // The reference returned is good only until the next insertion, which may move the hash's
        // contents; data copies the icon into its result at once.
        auto found = Icons_.find(image);
        if (found == Icons_.end()) {
            found = Icons_.insert(image, ImageListIcon(image));
        }
        return *found;
    }

    TAccountsPage& Page_;
    // A table row's number is its index here; nothing sorts the records.
    std::vector<TEntry> Entries_;
    QStringList Headers_;
    // Mutable because data is const yet fills this on first use.
    mutable QHash<int, QIcon> Icons_;
};

// Makes the table first, then the three panels from the lowest to the topmost, then the context
// menu, and connects their signals. The panels start hidden; LoadVault and the handlers decide
// which one shows.
TAccountsPage::TAccountsPage(Services& services, TRunState& state, THandlerRunner runHandler,
                             TClipboard& clipboard, TAccountsHost& host)
    : Services_(services),
      State_(state),
      RunHandler_(std::move(runHandler)),
      Clipboard_(clipboard),
      Host_(host) {
    setObjectName(QStringLiteral("TabSheet4"));
    QWidget* page = this;
    List_ = new TListModel(*this);
    PLACE(VirtualStringTree1, TEditableTable, page, 0, 0, PageWidth, PageHeight);
    VirtualStringTree1->setModel(List_);
    VirtualStringTree1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualStringTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualStringTree1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed);
    VirtualStringTree1->setShowGrid(true);
    VirtualStringTree1->setWordWrap(false);
    VirtualStringTree1->setIconSize(QSize(16, 16));
    VirtualStringTree1->setFont(FixedPitchFont(11));
    // Makes the table send customContextMenuRequested, which the page answers with its own menu,
    // in place of a menu of Qt's own.
    VirtualStringTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection is a see-through blue over the row's own background, with navy text.
    VirtualStringTree1->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: rgb(216, 222, 230);"
                       " selection-background-color: rgba(51, 133, 224, 70);"
                       " selection-color: navy; }"));
    QHeaderView* rows = VirtualStringTree1->verticalHeader();
    rows->hide();
    // Every row has the same height, so a long list scrolls without measuring its rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(VirtualStringTree1->font()).height() + 5);
    QHeaderView* header = VirtualStringTree1->horizontalHeader();
    header->setFont(QApplication::font());
    header->setFixedHeight(22);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    // Qt keeps one minimum for the whole header, so it gets the smallest of the three, 29; the
    // sectionResized handler below holds each column to its own.
    header->setMinimumSectionSize(
        *std::min_element(LeastColumnWidths.begin(), LeastColumnWidths.end()));
    for (int column = 0; column < ColumnCount; ++column) {
        header->resizeSection(column, ColumnWidths[static_cast<std::size_t>(column)]);
    }
    // A column is never narrower than its least width, whether dragged or fitted.
    connect(header, &QHeaderView::sectionResized, this, [header](int column, int, int size) {
        const int least = LeastColumnWidths[static_cast<std::size_t>(column)];
        if (size < least) {
            // This sends sectionResized again, but with the least width itself, which is not below
            // it, so it ends there. Dragging the login column to 60 sets it to 100, and the second
            // call does nothing.
            header->resizeSection(column, least);
        }
    });
    connect(VirtualStringTree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // The position is captured by value, since the signal's reference need not live
                // on.
                RunHandler_([this, position] { VirtualStringTree1ContextPopup(position); });
            });

    // The record editor, lowest of the three panels.
    pnl_NewPass = MakePanel(page, "pnl_NewPass");
    PLACE(Label22, QLabel, pnl_NewPass, 8, 6, 300, 16);
    PLACE(Edit5, QLineEdit, pnl_NewPass, 8, 22, 400, 22);
    PLACE(btn_PasteURL, TButton, pnl_NewPass, 412, 22, 24, 22);
    PLACE(Label23, QLabel, pnl_NewPass, 8, 48, 300, 16);
    PLACE(Edit6, QLineEdit, pnl_NewPass, 8, 64, 400, 22);
    PLACE(btn_PasteLogin, TButton, pnl_NewPass, 412, 64, 24, 22);
    PLACE(Label24, QLabel, pnl_NewPass, 8, 90, 300, 16);
    // Narrower than the two boxes above to make room for a second button: it ends at 380, the
    // generate button runs from 384 to 408, where the other boxes end, and the paste button starts
    // at 412.
    PLACE(Edit7, QLineEdit, pnl_NewPass, 8, 106, 372, 22);
    PLACE(btn_NewAddGenerate, TButton, pnl_NewPass, 384, 106, 24, 22);
    PLACE(btn_PastePassword, TButton, pnl_NewPass, 412, 106, 24, 22);
    PLACE(Label35, QLabel, pnl_NewPass, 8, 136, 429, 64);
    Label35->setWordWrap(true);
    Label35->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Creating the master password.
    pnl_MasterPass = MakePanel(page, "pnl_MasterPass");
    PLACE(Label32, QLabel, pnl_MasterPass, 8, 16, 429, 34);
    PLACE(Label29, QLabel, pnl_MasterPass, 110, 56, 225, 16);
    PLACE(Edit9, QLineEdit, pnl_MasterPass, 110, 72, 225, 22);
    PLACE(Label30, QLabel, pnl_MasterPass, 110, 100, 225, 16);
    PLACE(Edit10, QLineEdit, pnl_MasterPass, 110, 116, 225, 22);
    PLACE(Label31, QLabel, pnl_MasterPass, 8, 146, 429, 16);
    MakeSecretField(Edit9);
    MakeSecretField(Edit10);
    Label31->setAlignment(Qt::AlignCenter);
    // Edit9Change shows it once the two texts differ.
    Label31->hide();

    // Signing in, the topmost panel.
    pnl_Login = MakePanel(page, "pnl_Login");
    PLACE(Label34, QLabel, pnl_Login, 8, 24, 429, 34);
    PLACE(Image6, QLabel, pnl_Login, 52, 76, 48, 48);
    PLACE(Label33, QLabel, pnl_Login, 112, 80, 120, 16);
    PLACE(Label38, QLabel, pnl_Login, 232, 80, 140, 16);
    PLACE(Edit11, QLineEdit, pnl_Login, 112, 96, 260, 22);
    MakeSecretField(Edit11);
    Label38->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = Label38->palette();
    red.setColor(QPalette::WindowText, QColor(213, 0, 0));
    Label38->setPalette(red);
    // btn_OKClick shows it when the typed password does not match.
    Label38->hide();

    for (QLabel* heading : {Label32, Label34}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
    }

    for (TButton* paste : {btn_PasteURL, btn_PasteLogin, btn_PastePassword}) {
        paste->SetImageIndex(Images::Paste);
    }
    btn_NewAddGenerate->SetImageIndex(Images::Generate);
    for (TButton* small : {btn_PasteURL, btn_PasteLogin, btn_PastePassword, btn_NewAddGenerate}) {
        small->setProperty("iconOnly", true);
    }
    Image6->setPixmap(ImageListPixmap(Images::Encrypt, 48));

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    const auto item = [this](const char* name, int image) {
        return AddNamedItem(AdvPopupMenu2, name, ImageListIcon(image));
    };
    const auto separator = [this](const char* name) {
        return AddNamedSeparator(AdvPopupMenu2, name);
    };
    // Its handler is connected in PlaceCommands, beside the button that does the same.
    N7 = item("N7", Images::Add);
    N6 = separator("N6");
    N5 = item("N5", Images::Website);
    N4 = separator("N4");
    N1 = item("N1", Images::Copy);
    N2 = item("N2", Images::Edit);
    N3 = item("N3", Images::Remove);

    ConnectHandler(N5, &QAction::triggered, this, RunHandler_, &TAccountsPage::N5Click);
    ConnectHandler(N1, &QAction::triggered, this, RunHandler_, &TAccountsPage::N1Click);
    ConnectHandler(N2, &QAction::triggered, this, RunHandler_, &TAccountsPage::N2Click);
    ConnectHandler(N3, &QAction::triggered, this, RunHandler_, &TAccountsPage::N3Click);
    ConnectHandler(btn_NewAddGenerate, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_NewAddGenerateClick);
    ConnectHandler(btn_PasteURL, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PasteURLClick);
    ConnectHandler(btn_PasteLogin, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PasteLoginClick);
    ConnectHandler(btn_PastePassword, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PastePasswordClick);
    // Both boxes call the same handler, as it compares the two and either one may change the
    // outcome.
    ConnectHandler(Edit9, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
    ConnectHandler(Edit10, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
    // Lets eventFilter see Enter in the sign-in box before the box itself does.
    Edit11->installEventFilter(this);
}

// OK lies exactly over the add button at 8, and Cancel over the change button at 112, so the two
// groups must not show together. ShowRecordCommands swaps them.
void TAccountsPage::PlaceCommands(QWidget* bar) {
    constexpr int Top = 243;
    constexpr int Height = 25;
    PLACE(btn_AddRecord, TButton, bar, 8, Top, 100, Height);
    PLACE(btn_ChangeRecord, TButton, bar, 112, Top, 100, Height);
    PLACE(btn_Remove, TButton, bar, 216, Top, 100, Height);
    PLACE(btn_OK, TButton, bar, 8, Top, 100, Height);
    PLACE(btn_Cancel, TButton, bar, 112, Top, 100, Height);
    btn_AddRecord->SetImageIndex(Images::Add);
    btn_ChangeRecord->SetImageIndex(Images::Edit);
    btn_Remove->SetImageIndex(Images::Remove);
    btn_OK->SetImageIndex(Images::Ok);
    btn_Cancel->SetImageIndex(Images::Cancel);
    ConnectHandler(btn_OK, &QPushButton::clicked, this, RunHandler_, &TAccountsPage::btn_OKClick);
    ConnectHandler(btn_Cancel, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_CancelClick);
    ConnectHandler(btn_AddRecord, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_AddRecordClick);
    ConnectHandler(N7, &QAction::triggered, this, RunHandler_, &TAccountsPage::btn_AddRecordClick);
    ConnectHandler(btn_ChangeRecord, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_ChangeRecordClick);
    ConnectHandler(btn_Remove, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_RemoveClick);
}

// True shows the commands for the list, false shows OK and Cancel for the panels. One call always
// sets both groups, so they cannot overlap.
void TAccountsPage::ShowRecordCommands(bool records) {
    for (QWidget* button :
         std::initializer_list<QWidget*>{btn_AddRecord, btn_ChangeRecord, btn_Remove}) {
        button->setVisible(records);
    }
    btn_OK->setVisible(!records);
    btn_Cancel->setVisible(!records);
}

// Hides both groups, whichever is showing; PageEntered brings back the right one.
void TAccountsPage::HideCommands() {
    for (QWidget* button : std::initializer_list<QWidget*>{btn_AddRecord, btn_ChangeRecord,
                                                           btn_Remove, btn_OK, btn_Cancel}) {
        button->hide();
    }
}

void TAccountsPage::PageEntered() {
    // OK and Cancel are never hidden here once shown.
    for (QWidget* button :
         std::initializer_list<QWidget*>{btn_AddRecord, btn_ChangeRecord, btn_Remove}) {
        button->show();
    }
    const bool vaultExists = QFileInfo::exists(QString::fromStdString(Services_.VaultPath));
    // A panel is open when there is no vault yet, nobody has signed in or a record is being typed,
    // and each of these needs OK and Cancel. isHidden tells whether the panel itself was hidden,
    // so the answer is right even while the page around it is not on screen; isVisible would then
    // be false for an open panel.
    if (!vaultExists || !State_.SignedIn || !pnl_NewPass->isHidden()) {
        ShowRecordCommands(false);
    }
    // Records added in this run and not saved yet are never read over.
    if (!State_.VaultHasRecords && !Changed_) {
        // A vault without records leaves VaultHasRecords false, so it is read again each time the
        // page is entered, as long as nothing has changed.
        LoadVault();
    }
}

// Loading and saving both take their keys here, so the file is written with the pair it was read
// with as long as the settings stay the same.
TVaultKeys TAccountsPage::Keys() const {
    return {Services_.Settings.RecordKey, Services_.Settings.FileKeyPhrase};
}

// The function holds a reference to the job, so it must not outlive it; the callers make the job
// first and use the function in one call.
TCipherProgress TAccountsPage::Progress(TLongJob& job) const {
    return [&job](std::uint64_t done, std::uint64_t total) {
        // The last call counts even off the step: were the step 100 and the total 250, the job
        // would move at 100, 200 and 250.
        if (done % CipherProgressStep == 0 || done == total) {
            job.Step(done == total);
        }
    };
}

// Checks nothing itself: the caller runs CheckRecord first.
void TAccountsPage::AppendRecord(const TEntry& entry) {
    List_->Append(entry);
    Changed_ = true;
}

// Without a vault file it shows the panel for making the master password and reads nothing. With
// one, it reads the file whether or not the user has signed in, and before signing in also shows
// the sign-in panel.
void TAccountsPage::LoadVault() {
    if (!OwnEnabled(this)) {
        return;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(Services_.VaultPath));
    const bool exists = QFileInfo::exists(path);
    // There is no return here: the master password that btn_OKClick compares with comes out of the
    // file, so the file must be read before the user can sign in.
    if (exists && !State_.SignedIn) {
        pnl_Login->show();
        VirtualStringTree1->hide();
        pnl_NewPass->hide();
        pnl_MasterPass->hide();
    }
    if (!exists) {
        VirtualStringTree1->hide();
        pnl_NewPass->hide();
        pnl_MasterPass->show();
        return;
    }
    TLongJob job(Services_, [](bool) {});
    job.Start();
    // If reading throws, nothing below has run yet, and the list, the password, Changed_ and
    // Stamp_ stay as they were.
    TVaultContent vault = LoadVaultFile(Services_.VaultPath, Keys(), Progress(job));
    State_.MasterPassword = std::move(vault.MasterPassword);
    if (!vault.Entries.empty()) {
        State_.VaultHasRecords = true;
    }
    List_->Reset(std::move(vault.Entries));
    Changed_ = false;
    // SaveVault compares with this stamp to notice that the file has changed since.
    Stamp_ = StampOf(Services_.VaultPath);
}

// Writes all records and the master password to the vault file. It may return without writing,
// when the page is disabled or the user answers no, and Changed_ then keeps its value.
void TAccountsPage::SaveVault() {
    if (!OwnEnabled(this)) {
        return;
    }
    // One writer at a time, and never over what another program wrote unless the user says so.
    TWriterLock lock;
    // The lock is a local of the whole function, so it covers both the comparison of stamps and
    // the writing that relies on it.
    LockVault(lock, Services_.VaultPath);
    const std::optional<TFileStamp> now = StampOf(Services_.VaultPath);
    // With no stamp for the file there is nothing to compare. When this run has not read or
    // written a vault but a file is there now, the stamps differ, so the user is asked as well.
    if (now && now != Stamp_ &&
        !Services_.Dialog->Ask(ExtraText(TExtraText::VaultChangedElsewhere, MessageLanguage()),
                               "Veltrane Viriroza")) {
        return;
    }
    // The vault gets copies, so the password in State_ and the list stay whole if saving fails.
    TVaultContent vault{TSecretText(std::string(State_.MasterPassword.View())), List_->Entries()};
    TLongJob job(Services_, [](bool) {});
    job.Start();
    SaveVaultFile(Services_.VaultPath, vault, Keys(), Progress(job));
    // Reached only after the file is written; a save that throws leaves Changed_ set, so
    // SaveAtClose tries again.
    Changed_ = false;
    Stamp_ = StampOf(Services_.VaultPath);
}

// Tells the caller whether closing may go on. A save that fails with a VeltraneError becomes a
// question to the user, whose answer is the result; any other exception passes on to the caller.
bool TAccountsPage::SaveAtClose() {
    if (!Changed_ || State_.MasterPassword.Empty()) {
        return true;
    }
    try {
        SaveVault();
        return true;
    } catch (const VeltraneError& error) {
        const std::string why = error.Text(MessageLanguage());
        return Services_.Dialog->Ask(
            FormatText(ExtraText(TExtraText::CloseWithoutSaving, MessageLanguage()), {why}),
            "Veltrane Viriroza");
    }
}

void TAccountsPage::SignInAutomatically(const TLanguageChoice& choice) {
    if (choice.AutoSignInProblem) {
        // The character is part of a password, so the message does not name it.
        Services_.Dialog->Warn(ExtraText(TExtraText::PasswordNotInCodePage, MessageLanguage()),
                               "Veltrane Viriroza");
        return;
    }
    // The master password must already have been read by LoadVault. If the texts differ, the page
    // stays as it is and the user can still sign in by hand.
    if (!TSecretText(std::string(choice.AutoSignInText)).Equals(State_.MasterPassword)) {
        return;
    }
    // Set before LoadVault, which would otherwise put the sign-in panel up again.
    State_.SignedIn = true;
    LoadVault();
    ShowListView();
    pnl_MasterPass->hide();
    pnl_Login->hide();
}

// Does not touch the sign-in panel; both ways of signing in hide it themselves.
void TAccountsPage::ShowListView() {
    VirtualStringTree1->show();
    pnl_NewPass->hide();
    pnl_MasterPass->hide();
    ShowRecordCommands(true);
}

// One button serves all three panels, and the first one found open decides: making the master
// password, then signing in, then the record editor. A step that fails leaves its panel open with
// the typed texts.
void TAccountsPage::btn_OKClick() {
    if (!pnl_MasterPass->isHidden()) {
        // No message is needed for differing texts, as Label31 already shows them.
        if (Edit9->text().isEmpty() || Edit9->text() != Edit10->text()) {
            return;
        }
        State_.MasterPassword = SecretFromQString(Edit9->text());
        State_.SignedIn = true;
        // The vault is made in this run: it is saved now, and again at closing when it changes.
        Changed_ = true;
        // Must follow the new password, which it writes. If it throws, Changed_ stays set and the
        // panel stays open.
        SaveVault();
        Edit9->clear();
        Edit10->clear();
        ShowListView();
        return;
    }
    if (!pnl_Login->isHidden()) {
        if (!SecretFromQString(Edit11->text()).Equals(State_.MasterPassword)) {
            Label38->show();
            return;
        }
        State_.SignedIn = true;
        Edit11->clear();
        LoadVault();
        ShowListView();
        pnl_Login->hide();
        return;
    }
    if (Edit5->text().isEmpty() || Edit6->text().isEmpty() || Edit7->text().isEmpty()) {
        return;
    }
    // Converting may throw; nothing has changed by then, so the editor keeps its texts.
    const TEntry entry{FromQStringOrThrow(Edit5->text()), FromQStringOrThrow(Edit6->text()),
                       FromQStringOrThrow(Edit7->text())};
    const TRecordProblem problem = CheckRecord(entry, Services_.Settings.RecordKey);
    if (problem != TRecordProblem::None) {
        // The editor stays open with the texts as typed.
        Services_.Dialog->Warn(ExtraText(RecordProblemText(problem), MessageLanguage()),
                               "Veltrane Viriroza");
        return;
    }
    // Only the list in memory grows here; Changed_ makes SaveAtClose write it.
    AppendRecord(entry);
    pnl_NewPass->hide();
    VirtualStringTree1->show();
    ShowRecordCommands(true);
}

// While the master password is still to be made there is no list to return to, so the page asks
// for the About page and leaves the panel open. Otherwise the editor closes with its texts still
// in the boxes; the next new record clears them.
void TAccountsPage::btn_CancelClick() {
    if (!pnl_MasterPass->isHidden()) {
        emit aboutPageWanted();
        return;
    }
    pnl_NewPass->hide();
    VirtualStringTree1->show();
    ShowRecordCommands(true);
}

void TAccountsPage::ShowEditorView() {
    pnl_NewPass->show();
    VirtualStringTree1->hide();
    ShowRecordCommands(false);
    // Typing starts in the site box, unless a panel above the editor covers it.
    if (pnl_MasterPass->isHidden() && pnl_Login->isHidden()) {
        Edit5->setFocus();
    }
}

void TAccountsPage::btn_AddRecordClick() {
    Edit7->clear();
    Edit5->clear();
    Edit6->clear();
    ShowEditorView();
}

// Opens the editor with a ready password and empty site and login boxes. Before sign-in the
// password is dropped, and the cursor goes to the sign-in box if that panel is open.
void TAccountsPage::StartRecordWith(const QString& password) {
    if (!State_.SignedIn) {
        if (!pnl_Login->isHidden()) {
            Edit11->setFocus();
        }
        return;
    }
    Edit7->setText(password);
    Edit5->clear();
    Edit6->clear();
    ShowEditorView();
}

// Gives -1 when nothing is selected. The table allows one selected row, so the first is the only
// one.
int TAccountsPage::SelectedRow() const {
    const QModelIndexList rows = VirtualStringTree1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Clicks select whole rows, so the column can come only from the current cell; -1 when there is
// none.
int TAccountsPage::FocusedColumn() const {
    const QModelIndex current = VirtualStringTree1->currentIndex();
    return current.isValid() ? current.column() : -1;
}

bool TAccountsPage::Editing() const {
    return VirtualStringTree1->Editing();
}

// A timer of 0 runs the handler once control is back in the event loop, when the table has
// finished with its editor. With the page as context, Qt drops the call if the page is gone by
// then.
void TAccountsPage::RunAfterEvent(std::function<void()> handler) {
    QTimer::singleShot(0, this, [this, handler = std::move(handler)] { RunHandler_(handler); });
}

// The row must be valid, as the index is not checked.
QString TAccountsPage::VirtualStringTree1GetText(int row, int column) const {
    return ToQString(Field(List_->Entries()[static_cast<std::size_t>(row)], column));
}

int TAccountsPage::VirtualStringTree1GetImageIndex(int column) const {
    return column == 0   ? Images::Website
           : column == 1 ? Images::LoginColumn
                         : Images::PasswordColumn;
}

std::optional<QColor> TAccountsPage::VirtualStringTree1BeforeItemErase(int row) const {
    // Rows 0, 2, 4 and so on get a very light grey; the others give no colour, and the table
    // paints its usual background.
    if (row % 2 == 0) {
        return QColor(250, 250, 250);
    }
    return std::nullopt;
}

bool TAccountsPage::VirtualStringTree1NewText(int row, int column, const QString& text) {
    // The edit is made on a copy and checked there, so a refused text never reaches the list. The
    // false result goes back through setData.
    TEntry entry = List_->Entries()[static_cast<std::size_t>(row)];
    // A text the vault could not store and read back as it is stays out of the list: the box
    // comes once the editor has closed, and the cell keeps its text.
    try {
        Field(entry, column) = FromQStringOrThrow(text);
    } catch (const VeltraneError& error) {
        // Thrown again inside RunHandler_, so it is dealt with like an error from any other
        // handler.
        RunAfterEvent([error] { throw error; });
        return false;
    }
    if (const TRecordProblem problem = CheckRecord(entry, Services_.Settings.RecordKey);
        problem != TRecordProblem::None) {
        RunAfterEvent([this, problem] {
            Services_.Dialog->Warn(ExtraText(RecordProblemText(problem), MessageLanguage()),
                                   "Veltrane Viriroza");
        });
        return false;
    }
    List_->Store(row, std::move(entry));
    // Set for every accepted edit, even when the text is the same as before.
    Changed_ = true;
    return true;
}

void TAccountsPage::VirtualStringTree1ContextPopup(const QPoint& position) {
    const QModelIndex under = VirtualStringTree1->indexAt(position);
    if (under.isValid()) {
        // Moves the selection to the clicked row, and the current column to the clicked one, which
        // N1Click then copies. A click below the last row keeps the earlier selection.
        VirtualStringTree1->setCurrentIndex(under);
    }
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const std::string& site = List_->Entries()[static_cast<std::size_t>(row)].Site;
    // The separator goes with the website item, so a record without a site shows no stray line.
    N5->setVisible(!site.empty());
    N4->setVisible(!site.empty());
    if (!site.empty()) {
        const std::string text = SiteMenuText(site);
        N5->setText(LiteralCaption(Message(TMessageId::OpenWebsite) + text));
        // The caption also holds the message before the site, so the bare text is kept here for
        // N5Click.
        N5->setData(QByteArray::fromStdString(text));
    }
    // For a table this position is relative to the viewport, so the viewport maps it to the
    // screen; indexAt above takes it as it is.
    AdvPopupMenu2->popup(VirtualStringTree1->viewport()->mapToGlobal(position));
}

// Relies on the text that the context menu stored when it last opened on a record with a site.
void TAccountsPage::N5Click() {
    const std::string text = N5->data().toByteArray().toStdString();
    Services_.OpenAddress(ToQString(SiteAddress(text)));
}

// Copies one cell, not the record: with the login cell current, the login is copied.
void TAccountsPage::N1Click() {
    const int row = SelectedRow();
    const int column = FocusedColumn();
    if (row < 0 || column < 0 || Editing()) {
        return;
    }
    Clipboard_.Copy(VirtualStringTree1GetText(row, column));
}

void TAccountsPage::btn_ChangeRecordClick() {
    const int row = SelectedRow();
    if (row < 0 || Editing()) {
        return;
    }
    // A row can be selected with no current cell; -1 then becomes 0, and editing starts in the
    // site column.
    const int column = std::max(FocusedColumn(), 0);
    // The command button may hold the focus, so the table takes it back before its editor opens.
    VirtualStringTree1->setFocus();
    VirtualStringTree1->edit(List_->index(row, column));
}

void TAccountsPage::N2Click() {
    btn_ChangeRecordClick();
}

void TAccountsPage::btn_RemoveClick() {
    N3Click();
}

// Does nothing while a cell is being edited, so a row is never removed from under its open editor.
void TAccountsPage::N3Click() {
    const int row = SelectedRow();
    if (row < 0 || Editing()) {
        return;
    }
    // A reference into the list: it may be used for the question, but not after Remove.
    const std::string& site = List_->Entries()[static_cast<std::size_t>(row)].Site;
    if (!Services_.Dialog->Confirm(FormatText(Message(TMessageId::DeleteRecord), {site}),
                                   Message(TMessageId::DeleteRecordTitle))) {
        return;
    }
    List_->Remove(row);
    Changed_ = true;
}

void TAccountsPage::btn_NewAddGenerateClick() {
    // With no password from the host, the box keeps its text.
    if (const std::optional<QString> password = Host_.NewRecordPassword()) {
        Edit7->setText(*password);
    }
}

void TAccountsPage::btn_PasteURLClick() {
    // Like Ctrl+V, this replaces only the selected part or inserts at the cursor; it does not
    // clear the box first.
    Edit5->paste();
}

void TAccountsPage::btn_PasteLoginClick() {
    Edit6->paste();
}

void TAccountsPage::btn_PastePasswordClick() {
    Edit7->paste();
}

void TAccountsPage::Edit9Change() {
    // An empty first box shows no message, so clearing it first in btn_OKClick keeps the message
    // away. With "abc" in the first box and nothing in the second, it shows.
    Label31->setVisible(!Edit9->text().isEmpty() && Edit9->text() != Edit10->text());
}

void TAccountsPage::Edit11KeyDown() {
    btn_OKClick();
}

// Return is the main key and Enter the one on the number pad. Giving true ends the event here, so
// the box does not handle the key as well.
bool TAccountsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit11 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler_([this] { Edit11KeyDown(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The texts are taken by fixed position, the highest being 77, so the set must hold at least 78 in
// the agreed order. It overwrites every caption it sets, so it can run again with another
// language's texts.
void TAccountsPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](std::size_t index) { return ToQString(c[index]); };
    List_->SetHeaders({text(43), text(44), text(45)});
    Label22->setText(text(46));
    Label23->setText(text(47));
    Label24->setText(text(48));
    Label35->setText(text(49));
    Label29->setText(text(50));
    Label30->setText(text(51));
    Label31->setText(text(52));
    Label32->setText(text(53));
    Label33->setText(text(54));
    Label34->setText(text(55));
    Label38->setText(text(56));
    btn_Remove->setText(LiteralCaption(c[68]));
    btn_ChangeRecord->setText(LiteralCaption(c[69]));
    btn_AddRecord->setText(LiteralCaption(c[70]));
    btn_Cancel->setText(LiteralCaption(c[71]));
    btn_OK->setText(LiteralCaption(c[72]));
    N7->setText(LiteralCaption(c[74]));
    N1->setText(LiteralCaption(c[75]));
    N2->setText(LiteralCaption(c[76]));
    N3->setText(LiteralCaption(c[77]));
}
