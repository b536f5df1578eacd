#pragma once

// The accounts page: the three-column list, the record editor, and the panels that create the
// master password and sign in. Its behaviour arrives with the vault; today it holds its controls.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

#include <string>

#include "core/text_tables.h"
#include "gui/run_state.h"
#include "gui/widgets.h"

class TAccountsPage : public QWidget {
    Q_OBJECT

public:
    TAccountsPage(std::string vaultPath, const TRunState& state);

    // Puts the record commands, OK and Cancel on the window's button bar, in their place among
    // its buttons.
    void PlaceCommands(QWidget* bar);
    // The page's commands on the button bar: the record commands once signed in, OK and Cancel
    // while the master password is created, signed in with or a record edited; none when the
    // page is not in front.
    void ShowCommands(bool pageShown);
    // The page's captions in the chosen language (the tab's own text is the window's).
    void WriteCaptions(const TCaptionTexts& captions);

private:
    // True while the record editor is open over the list.
    bool EditorShown() const;

    QTreeWidget* VirtualStringTree1 = nullptr;  // the accounts list: site, login, password
    QFrame* pnl_NewPass = nullptr;              // record editor panel
    QLabel* Label22 = nullptr;                  // "Website/account:"
    QLineEdit* Edit5 = nullptr;                 // the site
    TButton* btn_PasteURL = nullptr;            // paste into the site
    QLabel* Label23 = nullptr;                  // "Login:"
    QLineEdit* Edit6 = nullptr;                 // the login
    TButton* btn_PasteLogin = nullptr;          // paste into the login
    QLabel* Label24 = nullptr;                  // "Password:"
    QLineEdit* Edit7 = nullptr;                 // the password
    TButton* btn_NewAddGenerate = nullptr;      // generate a password into the editor
    TButton* btn_PastePassword = nullptr;       // paste into the password
    QLabel* Label35 = nullptr;                  // advice on different passwords
    QFrame* pnl_MasterPass = nullptr;           // creating the master password
    QLabel* Label32 = nullptr;                  // heading: enter the new master password
    QLabel* Label29 = nullptr;                  // "Password:"
    QLineEdit* Edit9 = nullptr;                 // new master password
    QLabel* Label30 = nullptr;                  // "Repeat the password:"
    QLineEdit* Edit10 = nullptr;                // new master password again
    QLabel* Label31 = nullptr;                  // "Passwords do not match"
    QFrame* pnl_Login = nullptr;                // signing in
    QLabel* Label34 = nullptr;                  // heading: enter the master password
    QLabel* Image6 = nullptr;                   // lock picture
    QLabel* Label33 = nullptr;                  // "Password:"
    QLabel* Label38 = nullptr;                  // "Wrong password", red
    QLineEdit* Edit11 = nullptr;                // master password for signing in
    QMenu* AdvPopupMenu2 = nullptr;             // the list's menu
    QAction* N7 = nullptr;                      // "Add new record..."
    QAction* N6 = nullptr;                      // separator
    QAction* N5 = nullptr;                      // open the site
    QAction* N4 = nullptr;                      // separator
    QAction* N1 = nullptr;                      // "Copy"
    QAction* N2 = nullptr;                      // "Edit"
    QAction* N3 = nullptr;                      // "Remove"
    TButton* btn_AddRecord = nullptr;           // "Add", on the button bar
    TButton* btn_ChangeRecord = nullptr;        // "Edit", on the button bar
    TButton* btn_Remove = nullptr;              // "Remove", on the button bar
    TButton* btn_OK = nullptr;                  // "OK", on the button bar
    TButton* btn_Cancel = nullptr;              // "Cancel", on the button bar

    std::string VaultPath_;
    const TRunState& State_;
};
