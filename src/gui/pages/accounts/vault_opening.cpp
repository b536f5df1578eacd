// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/accounts/vault_opening.h"

#include "core/errors.h"
#include "core/scope_exit.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/pages/accounts/vault_saver.h"
#include "gui/services/services.h"
#include "platform/program_title.h"
#include "strength/weak_password.h"

TVaultOpening::TCreated TVaultOpening::Create(const TSecretText& typed) {
    // The user may keep a weak master password, once told what it costs.
    if (TypedPasswordIsWeak(typed.View()) &&
        !Services_.Dialog->Ask(ExtraText(TExtraText::WeakMasterQuestion, MessageLanguage()),
                               ProgramTitle)) {
        return TCreated::Declined;
    }
    std::optional<TVaultMaster> master;
    Page_.RunOffThread([&master, &typed, format = Vault_.NewFormat(), limits = Vault_.Limits()] {
        master = TVaultMaster::Make(typed, format, limits);
    });
    Vault_.Create(std::move(*master));
    return Page_.SaveVault() ? TCreated::Made : TCreated::NotSaved;
}

bool TVaultOpening::SignInWith(const TSecretText& typed) {
    const bool locked = Vault_.Locked();
    if (locked) {
        Page_.LoadVault();
    }
    if (!SignIn(Vault_.PrepareSignIn(typed))) {
        if (locked) {
            List_.Lock();
        }
        return false;
    }
    return true;
}

bool TVaultOpening::SignInAutomatically(const TLanguageChoice& choice) {
    // Nobody makes a strong vault with an empty master password: no derivation at every start.
    if (Vault_.Format() == TVaultFormat::Strong && Vault_.FileExists() &&
        choice.AutoSignInText->Empty()) {
        return false;
    }
    // Used once, at the start: the sign-in's work has its own copy, wiped when it goes, and
    // none is left for the rest of the run.
    const TScopeExit forget([&choice] { choice.AutoSignInText->Clear(); });
    std::function<TSignInCheck()> work;
    try {
        work = Vault_.PrepareSignIn(*choice.AutoSignInText);
    } catch (const VeltraneError& error) {
        if (error.Id() != TTextId::Extra(TExtraText::PasswordNotInCodePage)) {
            throw;
        }
        // The character is part of a password, so the message does not name it.
        Services_.Dialog->Warn(ExtraText(TExtraText::PasswordNotInCodePage, MessageLanguage()),
                               ProgramTitle);
        return false;
    }
    return SignIn(work);
}

bool TVaultOpening::SignIn(const std::function<TSignInCheck()>& work) {
    TSignInCheck check;
    Page_.RunOffThread([&check, &work] { check = work(); });
    if (!List_.SignIn(std::move(check))) {
        return false;
    }
    Saver_.MergeConflictCopies();
    // A compatible vault is read again, as it may have changed since the page first read it;
    // a strong one's records were read just now.
    if (Vault_.Format() == TVaultFormat::Compatible) {
        Page_.LoadVault();
    }
    return true;
}

void TVaultOpening::NoticeCompatibleVault() {
    if (CompatibleNoticed_ || Vault_.Format() != TVaultFormat::Compatible || !Vault_.SignedIn()) {
        return;
    }
    // The conversion writes the file: a vault this run may not write is not offered it.
    if (!Page_.Writable()) {
        return;
    }
    // A sign-in at the start (/auth_) comes before the window shows: the question waits for it.
    if (!Page_.WindowShown() && !CompatibleNoticeWaited_) {
        CompatibleNoticeWaited_ = true;
        Page_.RunLater([this] { NoticeCompatibleVault(); });
        return;
    }
    CompatibleNoticed_ = true;
    if (Services_.Dialog->Ask(ExtraText(TExtraText::CompatibleVaultNotice, MessageLanguage()),
                              ProgramTitle)) {
        ProtectVault();
    }
}

void TVaultOpening::ProtectVault() {
    const TSecretText master = Vault_.CompatibleMaster();
    std::optional<TVaultMaster> strong;
    Page_.RunOffThread([&strong, &master, limits = Vault_.Limits()] {
        strong = TVaultMaster::Make(master, TVaultFormat::Strong, limits);
    });
    Vault_.ChangeMaster(std::move(*strong));
    Page_.SaveVault();
}
