#include "gui/accounts_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>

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
    edit->setFont(FixedPitchFont(12));
}

}  // namespace

TAccountsPage::TAccountsPage(std::string vaultPath, const TRunState& state)
    : VaultPath_(std::move(vaultPath)), State_(state) {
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
}

void TAccountsPage::ShowCommands(bool pageShown) {
    const std::initializer_list<QWidget*> records = {btn_AddRecord, btn_ChangeRecord, btn_Remove};
    const auto show = [](std::initializer_list<QWidget*> buttons, bool shown) {
        for (QWidget* button : buttons) {
            button->setVisible(shown);
        }
    };
    if (!pageShown) {
        show(records, false);
        show({btn_OK, btn_Cancel}, false);
        return;
    }
    // OK and Cancel are never hidden here once shown.
    show(records, true);
    const bool vaultExists = QFileInfo::exists(QString::fromStdString(VaultPath_));
    if (!vaultExists || !State_.SignedIn || EditorShown()) {
        show(records, false);
        show({btn_OK, btn_Cancel}, true);
    }
}

bool TAccountsPage::EditorShown() const {
    return !pnl_NewPass->isHidden();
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
