// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The actions of veltrane-cli vault, one class each over what they all share. The command
// (vault_command.cpp) finds the vault, reads the master password and the action's own inputs,
// takes the writer lock when the action says it changes the vault, signs in, and hands the
// session to the action. A new action is a new file and one line in the command's list.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/cli_support.h"
#include "core/errors.h"
#include "core/secret_text.h"
#include "vault/vault_session.h"

// How long a command waits for another program's save to end before it gives up.
inline constexpr int VaultLockWaitMs = 3000;

// What every action has at hand: the command's streams and language, the vault's path, and the
// ways an action speaks, reads a password and saves.
class TVaultRun {
public:
    TVaultRun(TCliContext& context, std::string path)
        : Context(context), Language(context.Language), Path(std::move(path)) {}

    TCliContext& Context;
    const TLanguage Language;
    const std::string Path;

    std::string Text(TExtraText id) const { return Utf8Text(id, Language); }
    std::string Text(TExtraText id, std::initializer_list<std::string_view> utf8Args) const {
        return Utf8Text(id, Language, utf8Args);
    }
    // A password line of the user's, as typed, after the prompt.
    TSecretText ReadSecret(TExtraText prompt) const;
    // A new master password, typed twice at a terminal; never empty, and called weak when it is.
    TSecretText ReadNewMaster(TExtraText prompt, TExtraText repeat) const;
    // A master password outside the code page, for a vault in the compatible format, is the
    // user's mistake (exit 2), as it is for the other commands' passwords.
    template <class F>
    std::invoke_result_t<F> InCodePageForUse(F work) const {
        try {
            return work();
        } catch (const VeltraneError& error) {
            if (error.Id() == TTextId::Extra(TExtraText::PasswordNotInCodePage)) {
                throw TUsageError{Text(TExtraText::PasswordNotInCodePage)};
            }
            throw;
        }
    }
    // Saves what changed, under the lock the session holds; a command that changed nothing
    // writes nothing (a sync program would carry a new file to every machine).
    void Save(TVaultSession& session) const;
    // A line for the person at the terminal, on standard error (standard output carries only
    // data), unless the action was told to be quiet.
    void Tell(const std::string& line, bool quiet = false) const;
};

// The record an action names: --site, with --login and --id where the action takes them.
struct TRecordChoice {
    std::optional<std::string> Site;
    std::optional<std::string> Login;
    std::optional<std::string> Id;

    void AddTo(TCliOptions& options, TLanguage language, bool loginRequired, bool withId = true);
    void AddId(TCliOptions& options, TLanguage language);
    // The records of `site`, and of `login` when one is given (any login when not).
    static std::vector<std::size_t> Matching(const TVaultSession& session, const std::string& site,
                                             const std::optional<std::string>& login);
    // The one record named; nothing, once the records that match are on standard error for the
    // user to choose from, when several do. None at all is a work failure.
    std::optional<std::size_t> One(const TVaultSession& session, const TVaultRun& run) const;
    // What a command that names no record there says: of the site, or of the site and login.
    std::string NoSuchRecord(const TVaultRun& run) const;
};

// One action of `vault`.
class TVaultAction {
public:
    virtual ~TVaultAction() = default;
    virtual const char* Name() const = 0;
    virtual TExtraText Help() const = 0;
    virtual void AddOptions(TCliOptions& options, TLanguage language) = 0;
    // Whether the action may change the vault. One that may holds the writer lock from the load
    // to the save; one that only reads takes none (a save replaces the file whole, in one step).
    virtual bool Changes() const = 0;
    // Whether the action refuses a compatible vault with a line no save writes: what can still
    // be recovered by hand is never written over by a script.
    virtual bool RefusesDamage() const { return Changes(); }
    // The action's own flow, for one that needs no vault yet (create); nothing for the others.
    virtual std::optional<int> RunWithoutVault(TVaultSession&, TVaultRun&) { return std::nullopt; }
    // Said before the master password is asked for.
    virtual void CheckOptions(const TVaultRun&) const {}
    // What the action reads from its user, after the master password and before the lock, so a
    // prompt or a slow pipe never holds the vault.
    virtual void ReadInputs(const TVaultSession&, const TSecretText& /*master*/, TVaultRun&) {}
    // A result reached before the session signs in (list reads a compatible vault's text as
    // it lies); nothing to go on.
    virtual std::optional<int> RunBeforeSignIn(TSecretText& /*master*/, TVaultRun&) {
        return std::nullopt;
    }
    // Whether the master password is still needed once signed in (convert makes the new
    // master from it); otherwise it is wiped before the action runs.
    virtual bool KeepsMaster() const { return false; }
    virtual int Run(TVaultSession& session, TSecretText& master, TVaultRun& run) = 0;
};

// The actions, in the order the help lists them.
std::unique_ptr<TVaultAction> MakeCreateAction();
std::unique_ptr<TVaultAction> MakeListAction();
std::unique_ptr<TVaultAction> MakeShowAction();
std::unique_ptr<TVaultAction> MakeAddAction();
std::unique_ptr<TVaultAction> MakeEditAction();
std::unique_ptr<TVaultAction> MakeRemoveAction();
std::unique_ptr<TVaultAction> MakeExportAction();
std::unique_ptr<TVaultAction> MakeImportAction();
std::unique_ptr<TVaultAction> MakeConvertAction();
std::unique_ptr<TVaultAction> MakeHistoryAction();
std::unique_ptr<TVaultAction> MakeMergeAction();
std::unique_ptr<TVaultAction> MakePasswdAction();
std::unique_ptr<TVaultAction> MakeCheckAction();
