// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/accounts/accounts_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "gui/pages/accounts/accounts_page_size.h"
#include "gui/services/clipboard.h"
#include "gui/services/long_job.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "gui/widgets/button_bar.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"
#include "platform/files.h"
#include "platform/program_title.h"
#include "strength/weak_password.h"
#include "vault/record_search.h"
#include "vault/site_address.h"
#include "vault/vault_file.h"

namespace {

// The field a column shows.
template <typename Entry>
auto& Field(Entry& entry, int column) {
    // Any column other than 0 and 1 means the password. The result is a reference into the entry,
    // const when the entry is const, so a caller can overwrite the field through it.
    return column == 0 ? entry.Site : column == 1 ? entry.Login : entry.Password;
}

}  // namespace

// Sets the page up in order of need: the list model first, since the extras, the saver and the
// opening hold references to it, then the widgets and the menu, and last the connections and
// settings that use them. The helpers get callbacks instead of the page itself, so saving, loading
// and long work started by them still pass through this class and its busy state.
TAccountsPage::TAccountsPage(Services& services, TVaultSession& vault, THandlerRunner runHandler,
                             TClipboard& clipboard, TAccountsHost& host)
    : Services_(services),
      Vault_(vault),
      // Every handler of the page counts while it runs, so a lock waits for the one on the
      // stack (a box it asks, a key it derives) to end.
      RunHandler_([this, outer = std::move(runHandler)](const std::function<void()>& handler) {
          ++HandlersRunning_;
          const TScopeExit done([this] {
              // Handlers can nest, as when a box opened by one lets another run. Only the
              // outermost, which brings the count back to 0, starts a waiting lock and emits
              // settled. Being a guard, this also runs when the handler throws.
              if (--HandlersRunning_ > 0) {
                  return;
              }
              if (LockWanted_) {
                  LockWanted_ = false;
                  // Queued instead of called: Lock throws when its save fails, which must not
                  // happen inside a scope guard, and it needs a handler run of its own.
                  RunAfterEvent([this] { Lock(); });
              }
              emit settled();
          });
          outer(handler);
      }),
      Clipboard_(clipboard),
      Host_(host) {
    setObjectName(QStringLiteral("TabSheet4"));
    List_ = new TAccountsListModel(*this, vault, RunHandler_, this);
    Extras_ = std::make_unique<TRecordExtras>(services, *List_, clipboard);
    Saver_ = std::make_unique<TVaultSaver>(services, vault, *List_, *Extras_,
                                           [this](bool busy) { SetBusy(busy); });
    Opening_ = std::make_unique<TVaultOpening>(
        services, vault, *List_, *Saver_,
        TOpeningPage{[this](const std::function<void()>& work) { RunOffThread(work); },
                     [this] { LoadVault(); }, [this] { return SaveVault(); },
                     [this] { return isEnabled() && !IsReadOnlyFile(Services_.VaultPath); },
                     [this] { return window()->isVisible(); },
                     [this, page = QPointer<TAccountsPage>(this)](std::function<void()> handler) {
                         // The page may be gone when the queued call runs, so the guarded pointer
                         // is tested before anything of the page is touched.
                         Services_.Later(0, [page, handler = std::move(handler)] {
                             if (page != nullptr) {
                                 page->RunHandler_(handler);
                             }
                         });
                     }});
    BuildList(clipboard);
    BuildPanels();
    BuildMenu();

    ConnectHandlers();
    // The menu's tick and the list start from the same setting; afterwards mnu_ShowPasswordsClick
    // carries the tick over to the list.
    mnu_ShowPasswords->setChecked(services.Settings.ShowPasswords);
    List_->ShowPasswords(services.Settings.ShowPasswords);
    Edit11->installEventFilter(this);
    for (QLineEdit* box : {Edit5, Edit6, Edit7}) {
        clipboard.GuardBox(box, TCopyOrigin::Vault);
    }
}

void TAccountsPage::PlaceCommands(TButtonBar& bar) {
    // The two sets of buttons share places, 8 and 112, so ShowRecordCommands shows one set and
    // hides the other.
    BAR_BUTTON(btn_AddRecord, bar, 8, 100);
    BAR_BUTTON(btn_ChangeRecord, bar, 112, 100);
    BAR_BUTTON(btn_Remove, bar, 216, 100);
    BAR_BUTTON(btn_OK, bar, 8, 100);
    BAR_BUTTON(btn_Cancel, bar, 112, 100);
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
    // N7 must exist before the bar is filled, as it is connected here to the same handler as
    // btn_AddRecord.
    ConnectHandler(N7, &QAction::triggered, this, RunHandler_, &TAccountsPage::btn_AddRecordClick);
    ConnectHandler(btn_ChangeRecord, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_ChangeRecordClick);
    ConnectHandler(btn_Remove, &QPushButton::clicked, this, RunHandler_,
                   &TAccountsPage::btn_RemoveClick);
}

void TAccountsPage::ShowRecordCommands(bool records) {
    for (QWidget* button :
         std::initializer_list<QWidget*>{btn_AddRecord, btn_ChangeRecord, btn_Remove}) {
        button->setVisible(records);
    }
    btn_OK->setVisible(!records);
    btn_Cancel->setVisible(!records);
}

// Lock reads the hidden state of btn_AddRecord and btn_OK to tell whether the page is in front, so
// both have to be hidden here.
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
    // Creating, signing in and the editor are finished with OK or Cancel; the record buttons
    // belong to the list.
    if (!Vault_.FileExists() || !Vault_.SignedIn() || View_ == TView::Editor) {
        ShowRecordCommands(false);
    }
    // Records added in this run and not saved yet are never read over; a locked vault is read
    // again only to sign in.
    if (!Vault_.LoadedRecords() && !Vault_.Changed() && !Vault_.Locked()) {
        LoadVault();
    }
}

void TAccountsPage::AppendRecord(const TEntry& entry) {
    // Append takes its entry by value, so the caller's entry still holds the password and remains
    // the caller's to wipe.
    List_->Append(entry);
}

void TAccountsPage::LoadVault() {
    // While a sign-in derives its key, the vault it opens stays the one loaded.
    if (!OwnEnabled(this) || Busy_) {
        return;
    }
    const bool exists = Vault_.FileExists();
    // Showing the sign-in panel does not end the method: an existing file is read below whether or
    // not the user has signed in.
    if (exists && !Vault_.SignedIn()) {
        ShowView(TView::SignIn);
    }
    if (!exists) {
        ShowView(TView::Create);
        return;
    }
    // The empty callback leaves the controls enabled during the read, unlike RunOffThread, whose
    // job calls SetBusy.
    TLongJob job(Services_, [](bool) {});
    job.Start();
    List_->Load(VaultCipherProgress(job));
}

bool TAccountsPage::SaveVault() {
    return OwnEnabled(this) && Saver_->Save();
}

bool TAccountsPage::SaveAtClose() {
    // A disabled page answers true here but false in SaveVault: it has no save to make, so it does
    // not hold up the close.
    return !OwnEnabled(this) || Saver_->SaveAtClose();
}

void TAccountsPage::SignInAutomatically(const TLanguageChoice& choice) {
    // On false the view is left as it is. On true the steps below match those after a sign-in by
    // hand.
    if (!Opening_->SignInAutomatically(choice)) {
        return;
    }
    ShowView(TView::List);
    // Without a file there is nothing yet to lock: its creation opens it.
    if (Vault_.FileExists()) {
        emit vaultOpened();
        Opening_->NoticeCompatibleVault();
    }
}

void TAccountsPage::RunOffThread(const std::function<void()>& work) {
    TLongJob job(Services_, [this](bool busy) { SetBusy(busy); });
    job.RunOffThread(work);
}

void TAccountsPage::SetBusy(bool busy) {
    // The controls are disabled one by one while the page itself stays enabled, so LoadVault tests
    // this flag as well as OwnEnabled.
    Busy_ = busy;
    for (QWidget* control : std::initializer_list<QWidget*>{
             pnl_Login, pnl_MasterPass, VirtualStringTree1, SearchEdit, btn_OK, btn_Cancel,
             btn_AddRecord, btn_ChangeRecord, btn_Remove}) {
        control->setEnabled(!busy);
    }
    if (busy) {
        // Qt keeps override cursors on a stack, so each call with true needs exactly one with
        // false, or the wait cursor stays.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TAccountsPage::ShowView(TView view) {
    VirtualStringTree1->setVisible(view == TView::List);
    // SearchOpen_ outlives a visit to the editor, so an open search box comes back together with
    // the list.
    SearchEdit->setVisible(view == TView::List && SearchOpen_);
    pnl_NewPass->setVisible(view == TView::Editor);
    switch (view) {
        case TView::SignIn:
        case TView::Create:
            pnl_Login->setVisible(view == TView::SignIn);
            pnl_MasterPass->setVisible(view == TView::Create);
            View_ = view;
            break;
        case TView::List:
            pnl_MasterPass->hide();
            // Until the user signs in, the sign-in panel stays over the list.
            if (Vault_.SignedIn()) {
                pnl_Login->hide();
            }
            // Asking for the list before signing in leaves View_ at SignIn, so that OK still signs
            // in. Once signed in, or coming from Create or Editor, it becomes List.
            View_ = View_ == TView::SignIn && !Vault_.SignedIn() ? TView::SignIn : TView::List;
            ShowRecordCommands(true);
            break;
        case TView::Editor:
            ShowRecordCommands(false);
            // A panel that is up stays over the editor; typing starts in the site box otherwise.
            if (View_ != TView::SignIn && View_ != TView::Create) {
                View_ = TView::Editor;
                Edit5->setFocus();
            }
            break;
    }
}

void TAccountsPage::btn_OKClick() {
    // One button serves three views, and View_ decides: Create makes the vault, SignIn opens it,
    // and otherwise the editor's texts become a new record.
    if (View_ == TView::Create) {
        if (Edit9->text().isEmpty() || Edit9->text() != Edit10->text()) {
            return;
        }
        switch (Opening_->Create(Utf8SecretFromQString(Edit9->text()))) {
            case TVaultOpening::TCreated::Declined:
                Edit9->setFocus();
                return;
            case TVaultOpening::TCreated::NotSaved:
                // The view stays, and a later OK or the close tries again.
                return;
            case TVaultOpening::TCreated::Made:
                break;
        }
        // Wiped only once the vault is made, so after NotSaved both boxes still hold the password
        // for another OK.
        ClearWiping(Edit9);
        ClearWiping(Edit10);
        ShowView(TView::List);
        emit vaultOpened();
        Opening_->NoticeCompatibleVault();
        return;
    }
    if (View_ == TView::SignIn) {
        // After a refused password the typed text stays in the box to be corrected.
        if (!Opening_->SignInWith(Utf8SecretFromQString(Edit11->text()))) {
            Label38->show();
            Edit11->setFocus();
            return;
        }
        ClearWiping(Edit11);
        ShowView(TView::List);
        emit vaultOpened();
        Opening_->NoticeCompatibleVault();
        return;
    }
    // A new record needs all three texts; with one empty, the editor just stays open.
    if (Edit5->text().isEmpty() || Edit6->text().isEmpty() || Edit7->text().isEmpty()) {
        return;
    }
    TEntry entry{Edit5->text().toStdString(), Edit6->text().toStdString(),
                 Edit7->text().toStdString()};
    // Covers every way out of the method, including a throw from RefuseRecord. The list has its
    // own copy by then.
    const TScopeExit wipe([&entry] { WipeEntry(entry); });
    if (const TRecordCheck check = Vault_.CheckRecord(entry);
        check.Problem != TRecordProblem::None) {
        // The editor stays open with the texts as typed.
        RefuseRecord(check);
        return;
    }
    AppendRecord(entry);
    ShowView(TView::List);
}

void TAccountsPage::btn_CancelClick() {
    // Without a vault there is no list to go back to, so cancelling leaves the page.
    if (View_ == TView::Create) {
        emit aboutPageWanted();
        return;
    }
    ShowView(TView::List);
}

void TAccountsPage::btn_AddRecordClick() {
    Edit7Reveal->setChecked(false);
    for (QLineEdit* box : {Edit5, Edit6, Edit7}) {
        ClearWiping(box);
    }
    ShowView(TView::Editor);
}

void TAccountsPage::StartRecordWith(const QString& password) {
    // Before sign-in the handed password is dropped and no record is begun; the focus at most
    // moves to the sign-in box.
    if (!Vault_.SignedIn()) {
        if (View_ == TView::SignIn) {
            Edit11->setFocus();
        }
        return;
    }
    Edit7Reveal->setChecked(false);
    Edit7->setText(password);
    // Texts left from an earlier record must not be joined with the new password.
    ClearWiping(Edit5);
    ClearWiping(Edit6);
    ShowView(TView::Editor);
}

int TAccountsPage::SelectedRow() const {
    const QModelIndexList rows = VirtualStringTree1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Gives -1 without a current cell. SearchEditChange and btn_ChangeRecordClick turn that into
// column 0, while N1Click does nothing.
int TAccountsPage::FocusedColumn() const {
    const QModelIndex current = VirtualStringTree1->currentIndex();
    return current.isValid() ? current.column() : -1;
}

bool TAccountsPage::Editing() const {
    return VirtualStringTree1->Editing();
}

void TAccountsPage::RunAfterEvent(std::function<void()> handler) {
    // The zero timer fires once control is back in the event loop. With the page as its context,
    // Qt drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this, handler = std::move(handler)] { RunHandler_(handler); });
}

QString TAccountsPage::VirtualStringTree1GetText(int row, int column) const {
    return QString::fromStdString(Field(List_->Entry(row), column));
}

int TAccountsPage::VirtualStringTree1GetImageIndex(int column) const {
    return column == 0   ? Images::Website
           : column == 1 ? Images::LoginColumn
                         : Images::PasswordColumn;
}

// Refuses in two ways: a bad character is thrown as an error with its place, any other problem is
// shown in a warning box. Position counts from 0, so 4 is reported as 5. As this may throw,
// nothing that must still happen should follow the call.
void TAccountsPage::RefuseRecord(const TRecordCheck& check) {
    switch (check.Problem) {
        case TRecordProblem::SiteCharacter:
        case TRecordProblem::LoginCharacter:
        case TRecordProblem::PasswordCharacter:
        case TRecordProblem::NotesCharacter:
            // The character may be part of a password: the message names only where it is.
            throw VeltraneError(RecordProblemText(check.Problem),
                                {std::to_string(check.Position + 1)});
        default:
            Services_.Dialog->Warn(ExtraText(RecordProblemText(check.Problem), MessageLanguage()),
                                   ProgramTitle);
    }
}

std::optional<QColor> TAccountsPage::VirtualStringTree1BeforeItemErase(int row) const {
    // Goes by the row, not the record, so the shading stays regular during a search: rows 0, 2 and
    // 4 are shaded whichever records they show.
    if (row % 2 == 0) {
        return LookColours().RowShade;
    }
    return std::nullopt;
}

bool TAccountsPage::VirtualStringTree1NewText(int row, int column, const QString& text) {
    // Works on a copy, so a refused text leaves the list's record untouched.
    TEntry entry = List_->Entry(row);
    const TScopeExit wipe([&entry] { WipeEntry(entry); });
    // Wiped before the assignment, which could otherwise release the old text's buffer with its
    // contents still in it.
    WipeString(Field(entry, column));
    Field(entry, column) = text.toStdString();
    // A text the vault could not store and read back as it is stays out of the list: the box
    // comes once the editor has closed, and the cell keeps its text.
    if (const TRecordCheck check = Vault_.CheckRecord(entry);
        check.Problem != TRecordProblem::None) {
        RunAfterEvent([this, check] { RefuseRecord(check); });
        return false;
    }
    List_->Store(row, std::move(entry));
    return true;
}

void TAccountsPage::VirtualStringTree1ContextPopup(const QPoint& position) {
    const QModelIndex under = VirtualStringTree1->indexAt(position);
    // A row under the pointer becomes the current one, so the menu's commands act on it; over
    // empty space the earlier selection is kept.
    if (under.isValid()) {
        VirtualStringTree1->setCurrentIndex(under);
    }
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const std::string& site = List_->Entry(row).Site;
    N5->setVisible(!site.empty());
    N4->setVisible(!site.empty());
    // Done even when the new record has no site, so the hidden item does not keep the previous
    // one.
    ForgetSiteItem();
    if (!site.empty()) {
        std::string text = SiteMenuText(site);
        // A single ampersand in a menu caption marks a shortcut letter, so it is doubled: a&b is
        // set as a&&b and shows as a&b.
        N5->setText(LiteralCaption(Message(TMessageId::OpenWebsite)) +
                    QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The plain site is kept beside the caption, which has a prefix and doubled ampersands;
        // N5Click opens the address from here.
        N5->setData(QByteArray::fromStdString(text));
        WipeString(text);
    }
    mnu_ProtectVault->setVisible(Vault_.Format() == TVaultFormat::Compatible);
    // Only the strong vault keeps notes and earlier passwords.
    mnu_Notes->setVisible(Vault_.Format() == TVaultFormat::Strong);
    mnu_PasswordHistory->setVisible(Vault_.Format() == TVaultFormat::Strong);
    // The position is relative to the viewport, as indexAt needs it above, while popup wants
    // screen coordinates.
    AdvPopupMenu2->popup(VirtualStringTree1->viewport()->mapToGlobal(position));
}

void TAccountsPage::N5Click() {
    std::string text = N5->data().toByteArray().toStdString();
    Services_.OpenAddress(QString::fromStdString(SiteAddress(text)));
    WipeString(text);
}

void TAccountsPage::ForgetSiteItem() {
    // The item names the site it was opened on, in its caption and its data: wiped, so a lock
    // leaves no site behind in the menu.
    QString caption = N5->text();
    // Taken before the item is cleared: these copies share the item's buffers, so once the item
    // lets go they can be overwritten in place.
    QByteArray site = N5->data().toByteArray();
    N5->setText(QString());
    N5->setData(QVariant());
    WipeSharedText(caption);
    // If the bytes are still shared, data() would make a fresh copy and only that would be wiped,
    // so the local hold is just released.
    if (!site.isEmpty() && !site.isDetached()) {
        site.clear();
    }
    if (!site.isEmpty()) {
        WipeMemory(site.data(), static_cast<std::size_t>(site.size()));
    }
}

void TAccountsPage::mnu_ProtectVaultClick() {
    // The format and the sign-in are tested before the question, so no box appears when there is
    // nothing to protect.
    if (Vault_.Format() != TVaultFormat::Compatible || !Vault_.SignedIn() ||
        !Services_.Dialog->Confirm(ExtraText(TExtraText::ProtectVaultQuestion, MessageLanguage()),
                                   ProgramTitle)) {
        return;
    }
    Opening_->ProtectVault();
}

void TAccountsPage::RequestLock() {
    if (HandlersRunning_ > 0) {
        // A box of the page may show the vault (its notes, a password history): it closes as
        // cancelled, its handler ends, and the lock follows at once.
        LockWanted_ = true;
        Services_.Dialog->CloseOpen();
        return;
    }
    // Run as a handler, so a throw from a failed save reaches the same runner as one from any
    // other command.
    RunHandler_([this] { Lock(); });
}

// Returns true once locked, and false when there is nothing to lock or the save did not go
// through; a failed save is thrown. In those last two cases nothing has been wiped yet, because
// the saving comes first and the forgetting after it.
bool TAccountsPage::Lock() {
    if (!Vault_.SignedIn() || !Vault_.FileExists()) {
        return false;
    }
    // Text still being edited in a cell goes into its record first, so that the loop below sees
    // and saves the change.
    VirtualStringTree1->AcceptEdit();
    // Again while anything is left to save: a change that came while the save ran is not in
    // the file yet.
    while (Vault_.Changed()) {
        const TSaveResult result = Saver_->SaveAsking(true);
        if (result.Outcome == TSaveOutcome::Failed) {
            throw *result.Error;
        }
        if (result.Outcome != TSaveOutcome::Saved &&
            result.Outcome != TSaveOutcome::NothingToSave) {
            return false;
        }
    }
    CloseSearch();
    for (QLineEdit* box : {Edit5, Edit6, Edit7, Edit11}) {
        ClearWiping(box);
    }
    Label38->hide();
    Edit7Reveal->setChecked(false);
    ForgetSiteItem();
    List_->Lock();
    Clipboard_.ClearIfFromVault();
    // The page's commands follow its view while it is in front.
    const bool commandsShown = !btn_AddRecord->isHidden() || !btn_OK->isHidden();
    ShowView(TView::SignIn);
    if (commandsShown) {
        ShowRecordCommands(false);
        Edit11->setFocus();
    }
    return true;
}

void TAccountsPage::mnu_LockClick() {
    Lock();
}

void TAccountsPage::mnu_ShowPasswordsClick() {
    List_->ShowPasswords(mnu_ShowPasswords->isChecked());
}

// Gives the record's number, not its row, since the extras work on records and a search makes the
// two differ. It is empty during an edit in place.
std::optional<std::size_t> TAccountsPage::SelectedStrongRecord() const {
    const int row = SelectedRow();
    if (row < 0 || Editing() || !Vault_.SignedIn() || Vault_.Format() != TVaultFormat::Strong) {
        return std::nullopt;
    }
    return List_->Record(row);
}

void TAccountsPage::mnu_NotesClick() {
    if (const std::optional<std::size_t> record = SelectedStrongRecord()) {
        Extras_->EditNotes(*record);
    }
}

void TAccountsPage::mnu_PasswordHistoryClick() {
    if (const std::optional<std::size_t> record = SelectedStrongRecord()) {
        Extras_->ShowHistory(*record);
    }
}

void TAccountsPage::mnu_CheckPasswordsClick() {
    if (Vault_.SignedIn()) {
        Extras_->CheckPasswords([this](const std::function<void()>& work) { RunOffThread(work); });
    }
}

void TAccountsPage::SearchEditChange() {
    // The selected record stays selected, and in view, whenever the search still shows it.
    const int selected = SelectedRow();
    // The record's number is remembered because rows shift: with records 2, 5, 9 shown and row 1
    // selected, narrowing to 5 alone makes it row 0.
    const std::optional<std::size_t> record =
        selected >= 0 ? std::optional(List_->Record(selected)) : std::nullopt;
    const int column = std::max(FocusedColumn(), 0);
    List_->Search(SearchEdit->text());
    const int row = record ? List_->RowOf(*record) : -1;
    if (row >= 0) {
        VirtualStringTree1->setCurrentIndex(List_->index(row, column));
        VirtualStringTree1->scrollTo(List_->index(row, column));
    }
}

void TAccountsPage::OpenSearch(const QString& typed) {
    if (!SearchOpen_) {
        SearchOpen_ = true;
        // The list gives up the height of the search box, and CloseSearch gives it back.
        VirtualStringTree1->resize(AccountsPageSize::Width,
                                   AccountsPageSize::Height - AccountsPageSize::SearchHeight);
        SearchEdit->show();
    }
    SearchEdit->setFocus();
    // Opened without a character, the box selects its old text so that typing replaces it. A
    // character typed in the list is added at the end instead: "ma" and then "i" gives "mai".
    if (typed.isEmpty()) {
        SearchEdit->selectAll();
    } else {
        SearchEdit->end(false);
        SearchEdit->insert(typed);
    }
}

void TAccountsPage::CloseSearch() {
    // Leaving early also keeps the focus where it is when Lock calls this with no search open.
    if (!SearchOpen_) {
        return;
    }
    SearchOpen_ = false;
    ClearWiping(SearchEdit);
    SearchEdit->hide();
    VirtualStringTree1->resize(AccountsPageSize::Width, AccountsPageSize::Height);
    VirtualStringTree1->setFocus();
}

void TAccountsPage::N1Click() {
    const int row = SelectedRow();
    const int column = FocusedColumn();
    if (row < 0 || column < 0 || Editing()) {
        return;
    }
    // Taken from the cell's handler and not from the model's display text, so a hidden password is
    // copied as itself and not as its mark.
    QString text = VirtualStringTree1GetText(row, column);
    Clipboard_.Copy(text, TCopyOrigin::Vault);
    WipeSharedText(text);  // the copy has its own buffer
}

void TAccountsPage::btn_ChangeRecordClick() {
    const int row = SelectedRow();
    if (row < 0 || Editing()) {
        return;
    }
    const int column = std::max(FocusedColumn(), 0);
    VirtualStringTree1->setFocus();
    // The editor opens with the model's edit text, and what it hands back arrives in
    // VirtualStringTree1NewText.
    VirtualStringTree1->edit(List_->index(row, column));
}

void TAccountsPage::N2Click() {
    btn_ChangeRecordClick();
}

void TAccountsPage::btn_RemoveClick() {
    N3Click();
}

void TAccountsPage::N3Click() {
    const int row = SelectedRow();
    if (row < 0 || Editing()) {
        return;
    }
    const std::string site = Utf8ToCp1251ForDisplay(List_->Entry(row).Site);
    if (!Services_.Dialog->Confirm(FormatText(Message(TMessageId::DeleteRecord), {site}),
                                   Message(TMessageId::DeleteRecordTitle))) {
        return;
    }
    List_->Remove(row);
}

void TAccountsPage::btn_NewAddGenerateClick() {
    // Without a password from the host, the box keeps what it had.
    if (const std::optional<QString> password = Host_.NewRecordPassword()) {
        Edit7->setText(*password);
    }
}

void TAccountsPage::btn_PasteURLClick() {
    Edit5->paste();
}

void TAccountsPage::btn_PasteLoginClick() {
    Edit6->paste();
}

void TAccountsPage::btn_PastePasswordClick() {
    Edit7->paste();
}

void TAccountsPage::Edit9Change() {
    // No mismatch is shown before the first box has text: an empty box against "abc" stays quiet,
    // "abc" against "ab" does not.
    Label31->setVisible(!Edit9->text().isEmpty() && Edit9->text() != Edit10->text());
}

void TAccountsPage::Edit11KeyDown() {
    btn_OKClick();
}

// Returning true keeps a key from the watched widget. The order of the list's tests matters: Find
// and Escape come before plain typing, and copying is handled here so that it goes through
// Clipboard_.
bool TAccountsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Escape:
                RunHandler_([this] { CloseSearch(); });
                return true;
            // Moving through the rows found, without leaving the box.
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // Sent straight to the list, so the selection moves while the focus, and further
                // typing, stay in the search box.
                QApplication::sendEvent(VirtualStringTree1, key);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                VirtualStringTree1->setFocus();
                return true;
            default:
                break;
        }
    }
    if (watched == VirtualStringTree1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Find)) {
            RunHandler_([this] { OpenSearch({}); });
            return true;
        }
        // With no search open, Escape goes on to the list.
        if (key->key() == Qt::Key_Escape && SearchOpen_) {
            RunHandler_([this] { CloseSearch(); });
            return true;
        }
        // Typing a character in the list starts a search with it.
        const QString typed = key->text();
        // Shift is not excluded, so capitals start a search too, and so does a space, which counts
        // as printable. Ctrl, Alt and Meta combinations fall through to the copy test below.
        if (!typed.isEmpty() && typed.front().isPrint() &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
            RunHandler_([this, typed] { OpenSearch(typed); });
            return true;
        }
        // The list's own Ctrl+C would put the cell on the clipboard in plain, for good.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            const QModelIndex current = VirtualStringTree1->currentIndex();
            if (current.isValid()) {
                QString text = VirtualStringTree1GetText(current.row(), current.column());
                Clipboard_.Copy(text, TCopyOrigin::Vault);
                WipeSharedText(text);
            }
            // Taken even without a current cell, so the list's own copying never sees the key. Cut
            // only copies; the cell keeps its text.
            return true;
        }
    }
    if (watched == Edit11 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler_([this] { Edit11KeyDown(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
