#include "gui/accounts_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>

#include "core/errors.h"
#include "gui/long_job.h"
#include "vault/vault_file.h"

#include "gui/image_list.h"
#include "gui/look.h"
#include "gui/qt_text.h"

namespace {

constexpr int PageWidth = 445;
constexpr int PageHeight = 207;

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

}  // namespace

TAccountsPage::TAccountsPage(Services& services, TRunState& state, THandlerRunner runHandler)
    : Services_(services), State_(state), RunHandler_(std::move(runHandler)) {
    setObjectName(QStringLiteral("TabSheet4"));
    QWidget* page = this;
    PLACE(VirtualStringTree1, QTreeWidget, page, 0, 0, PageWidth, PageHeight);
    VirtualStringTree1->setColumnCount(3);
    VirtualStringTree1->setRootIsDecorated(false);
    VirtualStringTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualStringTree1->setFont(FixedPitchFont(11));
    VirtualStringTree1->header()->setFont(QApplication::font());
    VirtualStringTree1->header()->setFixedHeight(22);
    VirtualStringTree1->header()->setStretchLastSection(false);
    VirtualStringTree1->setColumnWidth(0, 165);
    VirtualStringTree1->setColumnWidth(1, 165);
    VirtualStringTree1->setColumnWidth(2, 95);

    // The record editor, lowest of the three panels.
    pnl_NewPass = MakePanel(page, "pnl_NewPass");
    PLACE(Label22, QLabel, pnl_NewPass, 8, 6, 300, 16);
    PLACE(Edit5, QLineEdit, pnl_NewPass, 8, 22, 400, 22);
    PLACE(btn_PasteURL, TButton, pnl_NewPass, 412, 22, 24, 22);
    PLACE(Label23, QLabel, pnl_NewPass, 8, 48, 300, 16);
    PLACE(Edit6, QLineEdit, pnl_NewPass, 8, 64, 400, 22);
    PLACE(btn_PasteLogin, TButton, pnl_NewPass, 412, 64, 24, 22);
    PLACE(Label24, QLabel, pnl_NewPass, 8, 90, 300, 16);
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
    N7 = item("N7", Images::Add);
    N6 = separator("N6");
    N5 = item("N5", Images::Website);
    N4 = separator("N4");
    N1 = item("N1", Images::Copy);
    N2 = item("N2", Images::Edit);
    N3 = item("N3", Images::Remove);

    ConnectHandler(Edit9, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
    ConnectHandler(Edit10, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
    Edit11->installEventFilter(this);
}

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
}

void TAccountsPage::ShowRecordCommands(bool records) {
    for (QWidget* button :
         std::initializer_list<QWidget*>{btn_AddRecord, btn_ChangeRecord, btn_Remove}) {
        button->setVisible(records);
    }
    btn_OK->setVisible(!records);
    btn_Cancel->setVisible(!records);
}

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
    if (!vaultExists || !State_.SignedIn || !pnl_NewPass->isHidden()) {
        ShowRecordCommands(false);
    }
    // Records added in this run and not saved yet are never read over.
    if (!State_.VaultHasRecords && !Changed_) {
        LoadVault();
    }
}

TVaultKeys TAccountsPage::Keys() const {
    return {Services_.Settings.RecordKey, Services_.Settings.FileKeyPhrase};
}

TCipherProgress TAccountsPage::Progress(TLongJob& job) const {
    return [&job](std::uint64_t done, std::uint64_t total) {
        if (done % CipherProgressStep == 0 || done == total) {
            job.Step(done == total);
        }
    };
}

void TAccountsPage::AddRow(const TEntry& entry) {
    Entries_.push_back(entry);
    auto* row = new QTreeWidgetItem(VirtualStringTree1);
    row->setText(0, ToQString(entry.Site));
    row->setText(1, ToQString(entry.Login));
    row->setText(2, ToQString(entry.Password));
}

void TAccountsPage::AppendRecord(const TEntry& entry) {
    AddRow(entry);
    Changed_ = true;
}

void TAccountsPage::LoadVault() {
    if (!OwnEnabled(this)) {
        return;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(Services_.VaultPath));
    const bool exists = QFileInfo::exists(path);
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
    TVaultContent vault = LoadVaultFile(Services_.VaultPath, Keys(), Progress(job));
    State_.MasterPassword = std::move(vault.MasterPassword);
    Entries_.clear();
    VirtualStringTree1->clear();
    for (const TEntry& entry : vault.Entries) {
        AddRow(entry);
        State_.VaultHasRecords = true;
    }
    Changed_ = false;
    Stamp_ = StampOf(Services_.VaultPath);
}

void TAccountsPage::SaveVault() {
    if (!OwnEnabled(this)) {
        return;
    }
    // One writer at a time, and never over what another program wrote unless the user says so.
    TWriterLock lock;
    LockVault(lock, Services_.VaultPath);
    const std::optional<TFileStamp> now = StampOf(Services_.VaultPath);
    if (now && now != Stamp_ &&
        !Services_.Dialog->Ask(ExtraText(TExtraText::VaultChangedElsewhere, MessageLanguage()),
                               "Veltrane Viriroza")) {
        return;
    }
    TVaultContent vault{TSecretText(std::string(State_.MasterPassword.View())), Entries_};
    TLongJob job(Services_, [](bool) {});
    job.Start();
    SaveVaultFile(Services_.VaultPath, vault, Keys(), Progress(job));
    Changed_ = false;
    Stamp_ = StampOf(Services_.VaultPath);
}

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
    if (!TSecretText(std::string(choice.AutoSignInText)).Equals(State_.MasterPassword)) {
        return;
    }
    State_.SignedIn = true;
    LoadVault();
    ShowListView();
    pnl_MasterPass->hide();
    pnl_Login->hide();
}

void TAccountsPage::ShowListView() {
    VirtualStringTree1->show();
    pnl_NewPass->hide();
    pnl_MasterPass->hide();
    ShowRecordCommands(true);
}

void TAccountsPage::btn_OKClick() {
    if (!pnl_MasterPass->isHidden()) {
        if (Edit9->text().isEmpty() || Edit9->text() != Edit10->text()) {
            return;
        }
        State_.MasterPassword = SecretFromQString(Edit9->text());
        State_.SignedIn = true;
        // The vault is made in this run: it is saved now, and again at closing when it changes.
        Changed_ = true;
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
    const TEntry entry{FromQStringOrThrow(Edit5->text()), FromQStringOrThrow(Edit6->text()),
                       FromQStringOrThrow(Edit7->text())};
    const TRecordProblem problem = CheckRecord(entry, Services_.Settings.RecordKey);
    if (problem != TRecordProblem::None) {
        // The editor stays open with the texts as typed.
        Services_.Dialog->Warn(ExtraText(RecordProblemText(problem), MessageLanguage()),
                               "Veltrane Viriroza");
        return;
    }
    AppendRecord(entry);
    pnl_NewPass->hide();
    VirtualStringTree1->show();
    ShowRecordCommands(true);
}

void TAccountsPage::btn_CancelClick() {
    if (!pnl_MasterPass->isHidden()) {
        emit aboutPageWanted();
        return;
    }
    pnl_NewPass->hide();
    VirtualStringTree1->show();
    ShowRecordCommands(true);
}

void TAccountsPage::btn_AddRecordClick() {
    Edit7->clear();
    Edit5->clear();
    Edit6->clear();
    pnl_NewPass->show();
    VirtualStringTree1->hide();
    ShowRecordCommands(false);
}

void TAccountsPage::Edit9Change() {
    Label31->setVisible(!Edit9->text().isEmpty() && Edit9->text() != Edit10->text());
}

void TAccountsPage::Edit11KeyDown() {
    btn_OKClick();
}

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

void TAccountsPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](std::size_t index) { return ToQString(c[index]); };
    VirtualStringTree1->setHeaderLabels({text(43), text(44), text(45)});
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
