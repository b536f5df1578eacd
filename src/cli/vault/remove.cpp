// SPDX-License-Identifier: GPL-3.0-or-later
// vault remove: every record of a site; of a site and a login, or an identity, the one it names.

#include "cli/vault/vault_action.h"

namespace {

class TRemoveAction final : public TVaultAction {
public:
    const char* Name() const override { return "remove"; }
    TExtraText Help() const override { return TExtraText::CliVaultRemoveHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        Choice_.AddTo(options, language, false);
        options.Flag("-q,--quiet", Quiet_, Utf8Text(TExtraText::CliVaultRemoveQuietHelp, language));
    }
    bool Changes() const override { return true; }

    // None is removed when the login or identity names several.
    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        const std::string& site = *Choice_.Site;
        std::size_t removed = 0;
        if (Choice_.Login || Choice_.Id) {
            const std::optional<std::size_t> row = Choice_.One(session, run);
            if (!row) {
                return CliExitFailure;
            }
            session.Remove(*row);
            removed = 1;
        } else {
            removed = session.RemoveWhere([&](const TEntry& entry) { return entry.Site == site; });
        }
        // A script that removes what is not there has a wrong idea of the vault.
        if (removed == 0) {
            throw TWorkFailure{Choice_.NoSuchRecord(run)};
        }
        run.Save(session);
        run.Tell(run.Text(TExtraText::CliVaultRemoved, {std::to_string(removed)}), Quiet_);
        return CliExitOk;
    }

private:
    TRecordChoice Choice_;
    bool Quiet_ = false;
};

}  // namespace

std::unique_ptr<TVaultAction> MakeRemoveAction() {
    return std::make_unique<TRemoveAction>();
}
