// SPDX-License-Identifier: GPL-3.0-or-later
// The accounts page's controls, built where the layout puts them: the list and its search box,
// the three panels, and the list's menu; and their captions in the chosen language.

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

#include "gui/pages/accounts/accounts_page.h"
#include "gui/pages/accounts/accounts_page_size.h"
#include "gui/services/clipboard.h"
#include "gui/services/qt_text.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"

namespace {

using AccountsPageSize::Height;
using AccountsPageSize::SearchHeight;
using AccountsPageSize::Width;

// Makes one of the page's overlay panels: a child as large as the page itself, so whichever panel
// is up covers the list completely. It fills its own background, because a plain child widget
// would let the list show through, and it starts hidden until a view needs it.
QFrame* MakePanel(QWidget* page, const char* name) {
    auto* panel = Place<QFrame>(page, name, 0, 0, Width, Height);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// The master-password fields show a "*" for every character, in the bold fixed-pitch font.
void MakeSecretField(QLineEdit* edit) {
    // Password mode keeps the real text in the box while drawing only the mask. The style sheet
    // below then picks the mask character by its code, 42 being "*".
    edit->setEchoMode(QLineEdit::Password);
    // A "*" for every character, whatever the style would draw.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setFont(FixedPitchFont(12));
}

constexpr int ColumnCount = TAccountsListModel::ColumnCount;
// Starting widths, indexed by the model's column: site, login, password. Each must be at least the
// entry below it: 165 against 29, 165 against 100, 95 against 90.
constexpr std::array<int, ColumnCount> ColumnWidths{165, 165, 95};
constexpr std::array<int, ColumnCount> LeastColumnWidths{29, 100, 90};

// The in-cell editor copies through the clipboard service, as every box of the page does.
class TGuardedDelegate : public QStyledItemDelegate {
public:
    TGuardedDelegate(TClipboard& clipboard, QObject* parent)
        : QStyledItemDelegate(parent), Clipboard_(clipboard) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The base class chooses the editor for the cell's value. Only a line edit can be guarded;
        // the cast gives null for another kind of editor, which is returned as it was made.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            Clipboard_.GuardBox(box, TCopyOrigin::Vault);
        }
        return editor;
    }

private:
    // Held by reference, so the clipboard service has to outlive the list that owns this delegate.
    TClipboard& Clipboard_;
};

}  // namespace

// Needs List_ to exist already, and has to run before BuildPanels: Qt stacks later siblings above
// earlier ones, so this order puts the panels over the list and its search box.
void TAccountsPage::BuildList(TClipboard& clipboard) {
    QWidget* page = this;
    PLACE(VirtualStringTree1, TEditableTable, page, 0, 0, Width, Height);
    // The model comes before the column widths further down: the header has no sections to resize
    // until a model gives it columns.
    VirtualStringTree1->setModel(List_);
    // The view does not take ownership of a delegate, so the list is also made its parent and
    // deletes it.
    VirtualStringTree1->setItemDelegate(new TGuardedDelegate(clipboard, VirtualStringTree1));
    // The page's eventFilter sees the list's events before the list does. Key presses are part of
    // this, and the header's OpenSearch takes what was typed in the list.
    VirtualStringTree1->installEventFilter(this);
    // A click selects the whole row, at most one at a time, while Qt still tracks the current
    // cell. That is why the page can ask for the selected row and the focused column separately.
    VirtualStringTree1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualStringTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starting an edit on any key press is left out, so typing a letter in the list does not open
    // a cell's editor and stays free for the search.
    VirtualStringTree1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed);
    VirtualStringTree1->setShowGrid(true);
    VirtualStringTree1->setWordWrap(false);
    VirtualStringTree1->setIconSize(QSize(16, 16));
    VirtualStringTree1->setFont(FixedPitchFont(11));
    VirtualStringTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab leaves the list, as it leaves every control; the arrow keys move between its cells.
    VirtualStringTree1->setTabKeyNavigation(false);
    // The selection is a see-through blue over the row's own background, with navy text.
    // On a dark palette the grid is dark too, and the selected text white.
    VirtualStringTree1->setStyleSheet(
        IsDarkPalette(QApplication::palette())
            ? QStringLiteral("QTableView { gridline-color: rgb(70, 76, 85);"
                             " selection-background-color: rgba(51, 133, 224, 110);"
                             " selection-color: white; }")
            : QStringLiteral("QTableView { gridline-color: rgb(216, 222, 230);"
                             " selection-background-color: rgba(51, 133, 224, 70);"
                             " selection-color: navy; }"));
    QHeaderView* rows = VirtualStringTree1->verticalHeader();
    rows->hide();
    // Every row has the same height, so a long list scrolls without measuring its rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Measured from the font set above, so the font has to be set first. A font 17 pixels high,
    // for example, gives rows of 22.
    rows->setDefaultSectionSize(QFontMetrics(VirtualStringTree1->font()).height() + 5);
    QHeaderView* header = VirtualStringTree1->horizontalHeader();
    // The header is a child of the list and would otherwise inherit its fixed-pitch font.
    header->setFont(QApplication::font());
    header->setFixedHeight(22);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // With clickable sections, a press on a heading would make the table select by column.
    header->setSectionsClickable(false);
    // Qt keeps one minimum for all sections, so it is the smallest of the three, 29. The handler
    // below enforces the larger minimums of the other columns.
    header->setMinimumSectionSize(
        *std::min_element(LeastColumnWidths.begin(), LeastColumnWidths.end()));
    for (int column = 0; column < ColumnCount; ++column) {
        header->resizeSection(column, ColumnWidths[static_cast<std::size_t>(column)]);
    }
    // A column is never narrower than its least width, whether dragged or fitted.
    connect(header, &QHeaderView::sectionResized, this, [header](int column, int, int size) {
        const int least = LeastColumnWidths[static_cast<std::size_t>(column)];
        if (size < least) {
            // This resize emits sectionResized again, but with the least width itself, so the
            // nested call changes nothing and the recursion ends. Login dragged to 60 goes back to
            // 100, and 100 is not below 100.
            header->resizeSection(column, least);
        }
    });
    // The search: a box over the list's bottom edge while it is open, under every panel.
    PLACE(SearchEdit, QLineEdit, page, 0, Height - SearchHeight, Width, SearchHeight);
    // The clear button empties the box through textChanged like typing does, so it reaches
    // SearchEditChange too.
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->hide();
    SearchEdit->installEventFilter(this);
    // What is searched for is part of a site or login.
    clipboard.GuardBox(SearchEdit, TCopyOrigin::Vault);
    connect(VirtualStringTree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // The position is captured by value, since the signal's reference need not live as
                // long as the handler. For a scroll area such as this list, Qt gives it in the
                // viewport's coordinates, below the header.
                RunHandler_([this, position] { VirtualStringTree1ContextPopup(position); });
            });
}

// All three panels cover the same rectangle, so their order of creation decides which is in front
// when several are shown. Moving one of the blocks changes that stacking.
void TAccountsPage::BuildPanels() {
    QWidget* page = this;
    // The record editor, lowest of the three panels.
    pnl_NewPass = MakePanel(page, "pnl_NewPass");
    // The three rows repeat every 42 pixels: labels at 6, 48 and 90, boxes 16 below them at 22, 64
    // and 106. The right-hand buttons share the boxes' top and height.
    PLACE(Label22, QLabel, pnl_NewPass, 8, 6, 300, 16);
    PLACE(Edit5, QLineEdit, pnl_NewPass, 8, 22, 400, 22);
    PLACE(btn_PasteURL, TButton, pnl_NewPass, 412, 22, 24, 22);
    PLACE(Label23, QLabel, pnl_NewPass, 8, 48, 300, 16);
    PLACE(Edit6, QLineEdit, pnl_NewPass, 8, 64, 400, 22);
    PLACE(btn_PasteLogin, TButton, pnl_NewPass, 412, 64, 24, 22);
    PLACE(Label24, QLabel, pnl_NewPass, 8, 90, 300, 16);
    // Narrower than the two boxes above to make room for a second button: it ends at 380, Generate
    // runs from 384 to 408, and Paste starts at 412 like the others.
    PLACE(Edit7, QLineEdit, pnl_NewPass, 8, 106, 372, 22);
    Edit7Reveal = AddRevealButton(Edit7);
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
    // Both boxes start empty, so there is no mismatch to report yet.
    Label31->hide();

    // Signing in, the topmost panel.
    pnl_Login = MakePanel(page, "pnl_Login");
    PLACE(Label34, QLabel, pnl_Login, 8, 24, 429, 34);
    PLACE(Image6, QLabel, pnl_Login, 52, 76, 48, 48);
    PLACE(Label33, QLabel, pnl_Login, 112, 80, 120, 16);
    // Shares the line of Label33, which ends at 232 where this one starts. It is right-aligned to
    // 372, the right edge of the box below (112 + 260).
    PLACE(Label38, QLabel, pnl_Login, 232, 80, 140, 16);
    PLACE(Edit11, QLineEdit, pnl_Login, 112, 96, 260, 22);
    MakeSecretField(Edit11);
    Label38->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label draws its text in the WindowText colour. The palette is a copy, so the changed one
    // has to be set back.
    QPalette red = Label38->palette();
    red.setColor(QPalette::WindowText, LookColours().WrongText);
    Label38->setPalette(red);
    Label38->hide();

    // Only the weight changes, on a copy of each label's own font. Wrapping lets a longer
    // translation take a second line.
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
    // Drawn at 48 pixels to fill the 48 by 48 label exactly.
    Image6->setPixmap(ImageListPixmap(Images::Encrypt, 48));
}

// Items appear in the order they are added. They have no text until WriteCaptions runs; only
// names, pictures and behaviour are set here.
void TAccountsPage::BuildMenu() {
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
    mnu_Notes = item("mnu_Notes", Images::ModeFile);
    mnu_PasswordHistory = item("mnu_PasswordHistory", Images::PasswordColumn);
    mnu_VaultSeparator = separator("mnu_VaultSeparator");
    mnu_CheckPasswords = item("mnu_CheckPasswords", Images::PasswordColumn);
    mnu_ProtectVault = item("mnu_ProtectVault", Images::Encrypt);
    mnu_LockSeparator = separator("mnu_LockSeparator");
    mnu_ShowPasswords = AddNamedItem(AdvPopupMenu2, "mnu_ShowPasswords", QIcon());
    // Qt flips a checkable action before it emits triggered, so the handler already finds the new
    // state.
    mnu_ShowPasswords->setCheckable(true);
    mnu_Lock = item("mnu_Lock", Images::NotSignedIn);
    // The window's Ctrl+L does the same; the menu names it.
    mnu_Lock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Limited to the menu's own focus, so it does not compete with the window's Ctrl+L. Two active
    // shortcuts on the same keys would be ambiguous to Qt, and neither would be triggered.
    mnu_Lock->setShortcutContext(Qt::WidgetShortcut);
}

// Runs after the Build methods, since the controls are null until then. Passing RunHandler_ with
// each connection sends these events through the same runner as the list's context menu.
void TAccountsPage::ConnectHandlers() {
    ConnectHandler(N5, &QAction::triggered, this, RunHandler_, &TAccountsPage::N5Click);
    ConnectHandler(N1, &QAction::triggered, this, RunHandler_, &TAccountsPage::N1Click);
    ConnectHandler(N2, &QAction::triggered, this, RunHandler_, &TAccountsPage::N2Click);
    ConnectHandler(N3, &QAction::triggered, this, RunHandler_, &TAccountsPage::N3Click);
    ConnectHandler(mnu_Notes, &QAction::triggered, this, RunHandler_,
                   &TAccountsPage::mnu_NotesClick);
    ConnectHandler(mnu_PasswordHistory, &QAction::triggered, this, RunHandler_,
                   &TAccountsPage::mnu_PasswordHistoryClick);
    ConnectHandler(mnu_ProtectVault, &QAction::triggered, this, RunHandler_,
                   &TAccountsPage::mnu_ProtectVaultClick);
    ConnectHandler(mnu_CheckPasswords, &QAction::triggered, this, RunHandler_,
                   &TAccountsPage::mnu_CheckPasswordsClick);
    ConnectHandler(mnu_Lock, &QAction::triggered, this, RunHandler_, &TAccountsPage::mnu_LockClick);
    ConnectHandler(mnu_ShowPasswords, &QAction::triggered, this, RunHandler_,
                   &TAccountsPage::mnu_ShowPasswordsClick);
    // textChanged also fires when code changes the text, so clearing the box from the program
    // reaches the handler just as typing does.
    ConnectHandler(SearchEdit, &QLineEdit::textChanged, this, RunHandler_,
                   &TAccountsPage::SearchEditChange);
    ConnectHandler(btn_NewAddGenerate, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_NewAddGenerateClick);
    ConnectHandler(btn_PasteURL, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PasteURLClick);
    ConnectHandler(btn_PasteLogin, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PasteLoginClick);
    ConnectHandler(btn_PastePassword, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_PastePasswordClick);
    ConnectHandler(Edit9, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
    // Both boxes share one handler, because an edit to either can change whether the two passwords
    // match.
    ConnectHandler(Edit10, &QLineEdit::textChanged, this, RunHandler_, &TAccountsPage::Edit9Change);
}

// Sets every text anew, so it can be called again when the language changes. The five button-bar
// buttons are not made by the Build methods here and must exist before the first call.
void TAccountsPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](TCaptionId id) { return ToQString(CaptionIn(c, id)); };
    // For buttons and menu items, where Qt reads a "&" as the mark of a shortcut letter. A label
    // without a buddy shows the character as it is, so labels use the plain text.
    const auto literal = [&c](TCaptionId id) { return LiteralCaption(CaptionIn(c, id)); };
    List_->SetHeaders({text(TCaptionId::SiteColumn), text(TCaptionId::LoginColumn),
                       text(TCaptionId::PasswordColumn)});
    Label22->setText(text(TCaptionId::SiteLabel));
    Label23->setText(text(TCaptionId::LoginLabel));
    Label24->setText(text(TCaptionId::PasswordLabel));
    Label35->setText(text(TCaptionId::PasswordsAdvice));
    Label29->setText(text(TCaptionId::NewMasterLabel));
    Label30->setText(text(TCaptionId::RepeatMasterLabel));
    Label31->setText(text(TCaptionId::MasterMismatch));
    Label32->setText(text(TCaptionId::NewMasterHelp));
    Label33->setText(text(TCaptionId::MasterLabel));
    Label34->setText(text(TCaptionId::MasterHelp));
    Label38->setText(text(TCaptionId::WrongPassword));
    btn_Remove->setText(literal(TCaptionId::RemoveButton));
    btn_ChangeRecord->setText(literal(TCaptionId::EditButton));
    btn_AddRecord->setText(literal(TCaptionId::AddButton));
    btn_Cancel->setText(literal(TCaptionId::CancelButton));
    btn_OK->setText(literal(TCaptionId::OkButton));
    N7->setText(literal(TCaptionId::AddRecordItem));
    N1->setText(literal(TCaptionId::CopyRecordItem));
    N2->setText(literal(TCaptionId::EditRecordItem));
    N3->setText(literal(TCaptionId::RemoveRecordItem));
    // From here on some texts come from ExtraText in MessageLanguage() and not from the table
    // passed in. The message language must already be the new one, or the page would mix two
    // languages.
    mnu_ProtectVault->setText(
        LiteralCaption(ExtraText(TExtraText::ProtectVault, MessageLanguage())));
    mnu_CheckPasswords->setText(
        LiteralCaption(ExtraText(TExtraText::CheckPasswordsItem, MessageLanguage())));
    mnu_ShowPasswords->setText(
        LiteralCaption(ExtraText(TExtraText::ShowPasswordsItem, MessageLanguage())));
    mnu_Lock->setText(LiteralCaption(ExtraText(TExtraText::LockItem, MessageLanguage())));
    mnu_Notes->setText(LiteralCaption(ExtraText(TExtraText::MenuNotes, MessageLanguage())));
    mnu_PasswordHistory->setText(
        LiteralCaption(ExtraText(TExtraText::MenuPasswordHistory, MessageLanguage())));
    const auto extra = [](TExtraText id) { return ToQString(ExtraText(id, MessageLanguage())); };
    // These six boxes take the names of their visible labels, read back from the labels, so the
    // label texts above have to be set first.
    NameForReaders(Edit5, Label22->text());
    NameForReaders(Edit6, Label23->text());
    NameForReaders(Edit7, Label24->text());
    NameForReaders(Edit9, Label29->text());
    NameForReaders(Edit10, Label30->text());
    NameForReaders(Edit11, Label33->text());
    NameForReaders(SearchEdit, SearchEdit->placeholderText());
    NameForReaders(VirtualStringTree1, extra(TExtraText::AccountsListName));
    // These four buttons show only a picture, so the name given here is what tells a screen reader
    // their purpose.
    NameForReaders(btn_PasteURL, extra(TExtraText::PasteSiteName));
    NameForReaders(btn_PasteLogin, extra(TExtraText::PasteLoginName));
    NameForReaders(btn_PastePassword, extra(TExtraText::PastePasswordName));
    NameForReaders(btn_NewAddGenerate, extra(TExtraText::GenerateIntoName));
    // Two texts for one action, since a press either shows the password or hides it again.
    WriteRevealTips(Edit7Reveal,
                    ToQString(ExtraText(TExtraText::RevealPasswordTip, MessageLanguage())),
                    ToQString(ExtraText(TExtraText::ConcealPasswordTip, MessageLanguage())));
    SearchEdit->setPlaceholderText(
        ToQString(ExtraText(TExtraText::SearchPlaceholder, MessageLanguage())));
}
