// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's one main window, a shell around its four pages and the result strip: the tabs,
// the button bar (the pages hand it their buttons; Exit is the window's own), the timers,
// creation and closing, and the few handlers that join pages. Each page owns its controls,
// handlers and work.

#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "gui/pages/about_page.h"
#include "gui/pages/accounts/accounts_page.h"
#include "gui/pages/encryption_page.h"
#include "gui/pages/generator_page.h"
#include "gui/pages/result_strip.h"
#include "gui/services/clipboard.h"
#include "gui/services/idle_watch.h"
#include "gui/services/services.h"
#include "gui/shell/run_state.h"
#include "gui/widgets/button_bar.h"
#include "gui/widgets/widgets.h"

class TMainForm : public QWidget, private TGeneratorHost, private TAccountsHost {
    Q_OBJECT

public:
    explicit TMainForm(Services services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs an event handler; an error that escapes it is shown in the stop-icon box and the
    // program goes on. Every handler is connected through this, so no exception reaches Qt.
    void RunHandler(const std::function<void()>& handler);

    // Another copy of the program asked for this window: show it and bring it to the front.
    void ActivateFromOtherCopy();
    // Locks the vault as Ctrl+L does; for the keys of a box that is open over the window.
    void RequestLock();

    // The flags the pages share; the window's own, handed to each page that needs them.
    TRunState& State() { return State_; }
    const TRunState& State() const { return State_; }
    // The open vault, which the accounts page works through.
    const TVaultSession& Vault() const { return *Vault_; }

    // The client height of the two layouts of the Generator page.
    static constexpr int SingleLayoutHeight = 273;
    static constexpr int ListLayoutHeight = 400;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Handlers of the window as a whole.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose(bool& keepOpen);
    void PageControl1Change();
    void rkGlassButton5Click();
    // A file dropped anywhere on the window, as the system names it.
    void HandleDroppedFiles(const std::string& path);
    void TakeDrop(const std::string& path);
    void Timer1Timer();
    void Timer2Timer();
    void tmr_AnimateTimer();
    void ApplyCaptions();
    // The next page the user can reach, `step` 1 onwards or -1 back, round the end.
    void TurnPage(int step);

    // What the Generator page asks of the window.
    void SetListLayout(bool list) override {
        SetClientHeight(list ? ListLayoutHeight : SingleLayoutHeight);
    }
    void SetGeneratorBusy(bool busy) override;
    void ShowListCancel(bool running) override;

    // What the accounts page asks of the window.
    std::optional<QString> NewRecordPassword() override;

    // The result box's accounts item: the accounts page, then a new record with the password.
    void AddToAccounts(const QString& password);

    void BuildWindow();
    // Moves the window back into the primary screen's work area, where the platform lets a
    // program place its own window.
    void KeepWindowInWorkArea();
    // Writes one caption table into the tabs, the buttons and the pages.
    void WriteCaptions(const TCaptionTexts& captions);
    // Sets the client height and moves what is anchored to the bottom with it.
    void SetClientHeight(int height);

    // Connects a Qt signal to a handler through RunHandler.
    template <typename Sender, typename Signal>
    void Handle(Sender* sender, Signal signal, void (TMainForm::*handler)()) {
        ConnectHandler(sender, signal, this, Runner(), handler);
    }
    THandlerRunner Runner() {
        return [this](const std::function<void()>& handler) { RunHandler(handler); };
    }

    QTabWidget* PageControl1 = nullptr;    // the four pages
    TGeneratorPage* TabSheet1 = nullptr;   // Generator
    TEncryptionPage* TabSheet2 = nullptr;  // Encryption
    TAccountsPage* TabSheet4 = nullptr;    // My accounts
    TAboutPage* TabSheet3 = nullptr;       // About
    TClipboard* Clipboard = nullptr;       // every copy the window makes
    TIdleWatch* IdleWatch_ = nullptr;      // the time without input, for locking the vault
    bool CloseWanted_ = false;             // a close asked for while a key was derived
    TResultStrip* ResultStrip = nullptr;   // the result box, rating and progress under the pages
    TButton* rkGlassButton5 = nullptr;     // "Exit", or "Cancel" while a list is made
    QTimer* Timer1 = nullptr;              // ends the copy notice after one second
    QTimer* Timer2 = nullptr;              // runs once, 600 ms after creation
    QTimer* tmr_Animate = nullptr;         // turns the busy animation
    QTimer* PlacementTimer = nullptr;  // waits for a move to settle before the window is kept in
                                       // the work area, so it never fights a drag

    Services Services_;
    TRunState State_;
    std::unique_ptr<TVaultSession> Vault_;
    // The buttons along the bottom edge, the pages' own among them.
    std::unique_ptr<TButtonBar> Bar_;
    bool Shown_ = false;
};
