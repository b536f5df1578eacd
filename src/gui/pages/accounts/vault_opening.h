// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the accounts page opens the vault: a new one under the master password chosen in the
// create view, an existing one with the master password typed in the sign-in view or given at
// the start (/auth_), and then, once a run, the notice that a compatible vault protects
// nothing, with its conversion. The page keeps its views and controls; this holds the steps.

#include <functional>

#include "core/language.h"
#include "core/secret_text.h"
#include "vault/vault_session.h"

class TAccountsListModel;
class TVaultSaver;
struct Services;

// What the opening asks of the page.
struct TOpeningPage {
    // Slow work (a key's derivation) off the event thread while the page waits, busy.
    std::function<void(const std::function<void()>&)> RunOffThread;
    // The vault file read again into the list.
    std::function<void()> LoadVault;
    // The page's save of a change; false when the user let it be.
    std::function<bool()> SaveVault;
    // Whether this run may write the vault, and whether the window is up.
    std::function<bool()> Writable;
    std::function<bool()> WindowShown;
    // Runs a handler of the page later, on the event loop.
    std::function<void(std::function<void()>)> RunLater;
};

class TVaultOpening {
public:
    TVaultOpening(Services& services, TVaultSession& vault, TAccountsListModel& list,
                  TVaultSaver& saver, TOpeningPage page)
        : Services_(services), Vault_(vault), List_(list), Saver_(saver), Page_(std::move(page)) {}

    enum class TCreated {
        Declined,  // the user kept away from a weak master password
        NotSaved,  // made, but not written: another program holds the vault, and the user let it be
        Made,
    };
    // A new vault under the typed master password, asked about first when it is weak.
    TCreated Create(const TSecretText& typed);
    // The master password typed in the sign-in view; a locked vault is read again first, and
    // a wrong password leaves it locked. False for a wrong master password.
    bool SignInWith(const TSecretText& typed);
    // The automatic sign-in at the start, with the "/auth_" text, which it wipes. True when it
    // signed in.
    bool SignInAutomatically(const TLanguageChoice& choice);
    // Signs in with the sign-in's slow half off the event thread, merges the copies a sync
    // program left, and reads a compatible vault again; false for a wrong master password.
    bool SignIn(const std::function<TSignInCheck()>& work);
    // A compatible vault protects nothing from whoever has its file: said once a run, at its
    // creation or sign-in, once the window is up, with the conversion offered where this run
    // may write the vault.
    void NoticeCompatibleVault();
    // The conversion of a compatible vault to the strong format, with its save.
    void ProtectVault();

private:
    Services& Services_;
    TVaultSession& Vault_;
    TAccountsListModel& List_;
    TVaultSaver& Saver_;
    TOpeningPage Page_;
    bool CompatibleNoticed_ = false;       // the compatible format's notice has been given
    bool CompatibleNoticeWaited_ = false;  // it waited once for the window to show
};
