// SPDX-License-Identifier: GPL-3.0-or-later
// vault convert and vault passwd: the vault under a new master, in another format or under
// another password.

#include "cli/vault/vault_action.h"

namespace {

const std::vector<std::string> Formats = {"strong", "compatible"};

// Converting to the compatible format loses what only the strong vault keeps: refused, naming
// the first record that has any, unless --drop-extras says so.
void RefuseLosingExtras(const TVaultSession& session, const TVaultRun& run) {
    for (const TEntry& entry : session.Records()) {
        if (!entry.Notes.empty() || !entry.History.empty()) {
            throw TWorkFailure{run.Text(TExtraText::ConvertLosesExtras, {entry.Site, entry.Login})};
        }
    }
}

// The vault under a new master made from `password` in the format `to`.
void Remake(TVaultSession& session, const TSecretText& password, TVaultFormat to,
            const TVaultRun& run) {
    session.ChangeMaster(
        run.InCodePageForUse([&] { return TVaultMaster::Make(password, to, session.Limits()); }));
    run.Save(session);
}

class TConvertAction final : public TVaultAction {
public:
    const char* Name() const override { return "convert"; }
    TExtraText Help() const override { return TExtraText::CliVaultConvertHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Require(options.Choice("--to", Format_, Formats,
                                       Utf8Text(TExtraText::CliVaultFormatHelp, language)));
        options.Flag("--drop-extras", DropExtras_,
                     Utf8Text(TExtraText::CliDropExtrasHelp, language));
    }
    bool Changes() const override { return true; }
    bool KeepsMaster() const override { return true; }

    // Converting keeps the master password; a compatible vault's is in the code page.
    int Run(TVaultSession& session, TSecretText& master, TVaultRun& run) override {
        const TVaultFormat to =
            Format_ == "compatible" ? TVaultFormat::Compatible : TVaultFormat::Strong;
        if (to == session.Format()) {
            return CliExitOk;
        }
        if (to == TVaultFormat::Compatible && !DropExtras_) {
            RefuseLosingExtras(session, run);
        }
        Remake(session, master, to, run);
        return CliExitOk;
    }

private:
    std::string Format_ = "strong";
    bool DropExtras_ = false;
};

class TPasswdAction final : public TVaultAction {
public:
    const char* Name() const override { return "passwd"; }
    TExtraText Help() const override { return TExtraText::CliVaultPasswdHelp; }
    void AddOptions(TCliOptions&, TLanguage) override {}
    bool Changes() const override { return true; }

    void ReadInputs(const TVaultSession&, const TSecretText&, TVaultRun& run) override {
        NewMaster_ = run.ReadNewMaster(TExtraText::CliNewMasterPasswordPrompt,
                                       TExtraText::CliNewMasterPasswordRepeatPrompt);
    }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        Remake(session, NewMaster_, session.Format(), run);
        return CliExitOk;
    }

private:
    TSecretText NewMaster_;
};

}  // namespace

std::unique_ptr<TVaultAction> MakeConvertAction() {
    return std::make_unique<TConvertAction>();
}

std::unique_ptr<TVaultAction> MakePasswdAction() {
    return std::make_unique<TPasswdAction>();
}
