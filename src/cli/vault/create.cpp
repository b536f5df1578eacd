// SPDX-License-Identifier: GPL-3.0-or-later
// vault create: a new vault under a master password typed twice.

#include "cli/vault/vault_action.h"

namespace {

class TCreateAction final : public TVaultAction {
public:
    const char* Name() const override { return "create"; }
    TExtraText Help() const override { return TExtraText::CliVaultCreateHelp; }
    void AddOptions(TCliOptions&, TLanguage) override {}
    bool Changes() const override { return true; }

    std::optional<int> RunWithoutVault(TVaultSession& session, TVaultRun& run) override {
        // Said before a master password is asked for, or called weak: there is nothing to make.
        if (session.FileExists()) {
            throw TWorkFailure{run.Text(TExtraText::CliVaultExists, {run.Path})};
        }
        const TSecretText master = run.ReadNewMaster(TExtraText::CliMasterPasswordPrompt,
                                                     TExtraText::CliMasterPasswordRepeatPrompt);
        if (!session.HoldLock(VaultLockWaitMs)) {
            throw TWorkFailure{run.Path + ": " + run.Text(TExtraText::VaultInUse)};
        }
        if (session.FileExists()) {
            throw TWorkFailure{run.Text(TExtraText::CliVaultExists, {run.Path})};
        }
        session.Create(run.InCodePageForUse(
            [&] { return TVaultMaster::Make(master, session.NewFormat(), session.Limits()); }));
        run.Save(session);
        return CliExitOk;
    }

    int Run(TVaultSession&, TSecretText&, TVaultRun&) override { return CliExitOk; }
};

}  // namespace

std::unique_ptr<TVaultAction> MakeCreateAction() {
    return std::make_unique<TCreateAction>();
}
