#include "gui/accounts_page.h"

#include <QApplication>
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

TAccountsPage::TAccountsPage(QWidget* parent) : QWidget(parent) {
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
}
