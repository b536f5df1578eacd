// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The accounts page: the three-column list, the record editor, and the panels that create the
// master password and sign in. The vault behind them is the session's; the page shows it and
// asks the user what its saves need to know.

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/text_tables.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/pages/accounts/record_extras.h"
#include "gui/pages/accounts/vault_opening.h"
#include "gui/pages/accounts/vault_saver.h"
#include "gui/widgets/widgets.h"
#include "vault/vault_session.h"

class TButtonBar;
class TClipboard;
class TLongJob;
struct Services;

// What the accounts page asks of the window around it.
class TAccountsHost {
public:
    // The text one Generate would put in the result box in the Generator page's chosen mode
    // (the file mode: the box's whole text), never a list; nothing when the box would keep its
    // text. An empty character pool has been warned of and gives an empty text.
    virtual std::optional<QString> NewRecordPassword() = 0;

protected:
    ~TAccountsHost() = default;
};

class TAccountsPage : public QWidget, private TAccountsCells {
    Q_OBJECT

public:
    TAccountsPage(Services& services, TVaultSession& vault, THandlerRunner runHandler,
                  TClipboard& clipboard, TAccountsHost& host);

    // Puts the record commands, OK and Cancel on the window's button bar, in their place among
    // its buttons.
    void PlaceCommands(TButtonBar& bar);
    // Another page is in front: none of the page's commands shows.
    void HideCommands();
    // The page comes to the front: the record commands once signed in, OK and Cancel while the
    // master password is created, signed in with or a record edited; and the vault read again
    // while it has shown no records, unless the list holds records this run has not saved.
    void PageEntered();

    // The vault file into the list, and the panel of the create or sign-in view. A file that
    // cannot be read throws the decryption-failed message and changes nothing.
    void LoadVault();
    // The list and the master password into the vault file; throws the encryption-failed message on
    // failure. Asks first when another program has changed the file since this run read or wrote
    // it, when the file was damaged, or when another program holds it; false when the user let it
    // be.
    bool SaveVault();
    // A new last row.
    void AppendRecord(const TEntry& entry);
    // A password from the result box, once the page is in front: the editor with it, or, before
    // sign-in, the focus in the sign-in box.
    void StartRecordWith(const QString& password);
    // The automatic sign-in at the end of the window's creation, with the "/auth_" text.
    void SignInAutomatically(const TLanguageChoice& choice);
    // The save at closing, only when this run changed the accounts. False when it failed, or
    // another program holds the vault, and the user keeps the window open to try again.
    bool SaveAtClose();
    // A key is being derived: the window does not close meanwhile.
    bool Busy() const { return Busy_; }
    // Locks the signed-in vault: now, or once the page's handler that runs has ended; a box it
    // has open is closed as cancelled first, and a key it derives is waited for.
    void RequestLock();
    // The page's captions in the chosen language (the tab's own text is the window's).
    void WriteCaptions(const TCaptionTexts& captions);

signals:
    // Cancel in the create view: the About page comes to the front.
    void aboutPageWanted();
    // The vault has been signed into or created: from now on it can lock when left alone.
    void vaultOpened();
    // The last of the page's handlers has ended: nothing of the page waits or runs.
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btn_OKClick();
    void btn_CancelClick();
    void btn_AddRecordClick();
    void Edit9Change();
    void Edit11KeyDown();
    void btn_ChangeRecordClick();
    void N2Click();
    void btn_RemoveClick();
    void N3Click();
    void N1Click();
    void N5Click();
    void mnu_ProtectVaultClick();
    void mnu_CheckPasswordsClick();
    void mnu_LockClick();
    void mnu_ShowPasswordsClick();
    void mnu_NotesClick();
    void mnu_PasswordHistoryClick();
    void SearchEditChange();
    void btn_NewAddGenerateClick();
    void btn_PasteURLClick();
    void btn_PasteLoginClick();
    void btn_PastePasswordClick();
    // The list's own questions and events.
    QString VirtualStringTree1GetText(int row, int column) const override;
    int VirtualStringTree1GetImageIndex(int column) const override;
    std::optional<QColor> VirtualStringTree1BeforeItemErase(int row) const override;
    bool VirtualStringTree1NewText(int row, int column, const QString& text) override;
    void VirtualStringTree1ContextPopup(const QPoint& position);

    // The controls, built in the constructor where the layout puts them.
    void BuildList(TClipboard& clipboard);
    void BuildPanels();
    void BuildMenu();
    // The controls' and the menu's events to the page's handlers.
    void ConnectHandlers();

    // The page's views, one in front at a time.
    enum class TView {
        SignIn,  // the master password asked for an existing vault
        Create,  // a master password chosen for a new vault
        List,    // the records, with the record commands on the bar
        Editor,  // a new record, with OK and Cancel on the bar
    };
    // Brings the view to the front and hides the others. A sign-in panel still needed stays
    // over the list, and a panel that is up stays over the editor, until the user deals with it.
    void ShowView(TView view);
    // The selected row and the focused column, or -1.
    int SelectedRow() const;
    int FocusedColumn() const;
    // The selected record of a signed-in strong vault, outside an edit: what Notes… and
    // Password history… act on.
    std::optional<std::size_t> SelectedStrongRecord() const;
    bool Editing() const;
    // Runs a handler once the current event is over, so a box never opens while the list's
    // editor is closing.
    void RunAfterEvent(std::function<void()> handler);
    // The record commands, or OK and Cancel.
    void ShowRecordCommands(bool records);
    // Tells the user why the vault's format cannot store a record.
    void RefuseRecord(const TRecordCheck& check);
    // Slow work (a key's derivation) on another thread while the window stays alive and the
    // page waits, busy, under the wait cursor; what the work threw is thrown here.
    void RunOffThread(const std::function<void()>& work);
    void SetBusy(bool busy);
    // The search box over the list's bottom edge, with what was typed in the list, or focused
    // with its text selected; closing it clears it and shows every record again.
    void OpenSearch(const QString& typed);
    void CloseSearch();
    // Accepts a cell edit in progress, saves what this run changed (asking what the save must
    // know), then forgets the records, the search and the master password, clears the
    // clipboard of a text from the vault and shows the sign-in view. A save that fails throws
    // and one the user declines returns false; the vault stays open then.
    bool Lock();
    // The "Open website" item's site goes, wiped.
    void ForgetSiteItem();

    TEditableTable* VirtualStringTree1 = nullptr;  // the accounts list: site, login, password
    QFrame* pnl_NewPass = nullptr;                 // record editor panel
    QLabel* Label22 = nullptr;                     // "Website/account:"
    QLineEdit* Edit5 = nullptr;                    // the site
    TButton* btn_PasteURL = nullptr;               // paste into the site
    QLabel* Label23 = nullptr;                     // "Login:"
    QLineEdit* Edit6 = nullptr;                    // the login
    TButton* btn_PasteLogin = nullptr;             // paste into the login
    QLabel* Label24 = nullptr;                     // "Password:"
    QLineEdit* Edit7 = nullptr;                    // the password, hidden
    QAction* Edit7Reveal = nullptr;                // shows Edit7's text while it is down
    TButton* btn_NewAddGenerate = nullptr;         // generate a password into the editor
    TButton* btn_PastePassword = nullptr;          // paste into the password
    QLabel* Label35 = nullptr;                     // advice on different passwords
    QFrame* pnl_MasterPass = nullptr;              // creating the master password
    QLabel* Label32 = nullptr;                     // heading: enter the new master password
    QLabel* Label29 = nullptr;                     // "Password:"
    QLineEdit* Edit9 = nullptr;                    // new master password
    QLabel* Label30 = nullptr;                     // "Repeat the password:"
    QLineEdit* Edit10 = nullptr;                   // new master password again
    QLabel* Label31 = nullptr;                     // "Passwords do not match"
    QFrame* pnl_Login = nullptr;                   // signing in
    QLabel* Label34 = nullptr;                     // heading: enter the master password
    QLabel* Image6 = nullptr;                      // lock picture
    QLabel* Label33 = nullptr;                     // "Password:"
    QLabel* Label38 = nullptr;                     // "Wrong password", red
    QLineEdit* Edit11 = nullptr;                   // master password for signing in
    QMenu* AdvPopupMenu2 = nullptr;                // the list's menu
    QAction* N7 = nullptr;                         // "Add new record..."
    QAction* N6 = nullptr;                         // separator
    QAction* N5 = nullptr;                         // open the site
    QAction* N4 = nullptr;                         // separator
    QAction* N1 = nullptr;                         // "Copy"
    QAction* N2 = nullptr;                         // "Edit"
    QAction* N3 = nullptr;                         // "Remove"
    QAction* mnu_Notes = nullptr;                  // "Notes…" of a strong vault's record
    QAction* mnu_PasswordHistory = nullptr;        // "Password history…" of one
    QAction* mnu_VaultSeparator = nullptr;         // separator
    QAction* mnu_CheckPasswords = nullptr;         // "Check passwords…": the health report
    QAction* mnu_ProtectVault = nullptr;           // convert a compatible vault to strong
    QAction* mnu_LockSeparator = nullptr;          // separator
    QAction* mnu_ShowPasswords = nullptr;          // "Show passwords", checkable
    QAction* mnu_Lock = nullptr;                   // "Lock": back to the sign-in view
    QLineEdit* SearchEdit = nullptr;               // the search, while it is open
    TButton* btn_AddRecord = nullptr;              // "Add", on the button bar
    TButton* btn_ChangeRecord = nullptr;           // "Edit", on the button bar
    TButton* btn_Remove = nullptr;                 // "Remove", on the button bar
    TButton* btn_OK = nullptr;                     // "OK", on the button bar
    TButton* btn_Cancel = nullptr;                 // "Cancel", on the button bar

    Services& Services_;
    // Read only: the page changes the vault through the list's model and its parts alone.
    const TVaultSession& Vault_;
    THandlerRunner RunHandler_;
    TClipboard& Clipboard_;
    TAccountsHost& Host_;
    // The records behind the list, one row each, in order.
    TAccountsListModel* List_ = nullptr;
    // The boxes beside the list: notes, history, the check and merge reports.
    std::unique_ptr<TRecordExtras> Extras_;
    // The saves, with their questions, and the merge of the copies beside the vault.
    std::unique_ptr<TVaultSaver> Saver_;
    // The creation of the vault and the sign-ins, with the compatible format's notice.
    std::unique_ptr<TVaultOpening> Opening_;
    // The view in front, which OK, Cancel and the page's entry act on: a sign-in or create
    // panel that is up stays in front of the list or the editor beneath it.
    TView View_ = TView::List;
    bool Busy_ = false;
    bool SearchOpen_ = false;  // the search box is open
    int HandlersRunning_ = 0;  // the page's handlers on the stack, a box's wait included
    bool LockWanted_ = false;  // a lock asked for while one of them ran
};
