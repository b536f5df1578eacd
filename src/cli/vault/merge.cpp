// SPDX-License-Identifier: GPL-3.0-or-later
// vault merge: another copy of the vault, or the copies a sync program left beside it.

#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "core/text_encoding.h"

namespace {

class TMergeAction final : public TVaultAction {
public:
    const char* Name() const override { return "merge"; }
    TExtraText Help() const override { return TExtraText::CliMergeHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.NamesFile(options.OptionalText("other", OtherFile_,
                                               Utf8Text(TExtraText::CliMergeOtherHelp, language)));
        options.Flag("--dry-run", DryRun_, Utf8Text(TExtraText::CliMergeDryRunHelp, language));
    }
    bool Changes() const override { return !DryRun_; }
    bool RefusesDamage() const override { return true; }

    // The other copy is opened before the lock: its master password may have to be asked.
    void ReadInputs(const TVaultSession& session, const TSecretText& master,
                    TVaultRun& run) override {
        if (OtherFile_) {
            Other_ = OpenOtherCopy(session, master, run);
        }
    }

    // The other copy's passwords go with the action, whatever ended the command.
    ~TMergeAction() override {
        if (Other_) {
            WipeEntries(Other_->Records);
        }
    }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        if (session.Format() != TVaultFormat::Strong) {
            throw TWorkFailure{run.Text(TExtraText::CliMergeNeedsStrong)};
        }
        return Other_ ? Merge(session, *Other_, run) : MergeCopiesBeside(session, run);
    }

private:
    // The other copy, opened with the master password, or with the one asked for it when that
    // one does not open it. One that does not open, or cannot be read, fails the command
    // (exit 1) before anything is written.
    TVaultRecords OpenOtherCopy(const TVaultSession& session, const TSecretText& master,
                                TVaultRun& run) {
        const std::string& name = *OtherFile_;
        try {
            if (std::optional<TVaultRecords> opened = session.OpenCopy(name, &master)) {
                return std::move(*opened);
            }
            TSecretText otherMaster;
            try {
                otherMaster = run.ReadSecret(TExtraText::CliOtherMasterPrompt);
            } catch (const TUsageError&) {
                // No line for it: the copy's need is what the user has to learn, not how the
                // input ended.
                throw TWorkFailure{run.Text(TExtraText::CliCopyNeedsItsMaster, {name})};
            }
            if (std::optional<TVaultRecords> opened = session.OpenCopy(name, &otherMaster)) {
                OtherHasOwnMaster_ = true;
                return std::move(*opened);
            }
        } catch (const VeltraneError& error) {
            throw TWorkFailure{name + ": " + Cp1251ToUtf8(error.Text(run.Language))};
        }
        throw TWorkFailure{run.Text(TExtraText::CliCopyDoesNotOpen, {name})};
    }

    // What the other copy brought, a line each: "added", "changed", "removed" or "restored",
    // the site and the login, as list writes them. Written only when it changes the vault, and
    // with --dry-run never.
    int Merge(TVaultSession& session, const TVaultRecords& other, TVaultRun& run) const {
        const TMergeReport report = session.MergeFrom(other);
        if (!DryRun_) {
            run.Save(session);
        }
        TellMerged(report, run);
        if (report.Empty()) {
            const bool empty = other.Records.empty() && other.Removals.empty();
            run.Tell(run.Text(OtherHasOwnMaster_ && empty ? TExtraText::CliMergeOtherEmpty
                                                          : TExtraText::CliMergeNothing));
        }
        return CliExitOk;
    }

    // The copies a sync program left beside the vault, as the window's sign-in merges them;
    // each merged one goes once the result is saved, and each one left alone is named with why.
    int MergeCopiesBeside(TVaultSession& session, TVaultRun& run) const {
        const TVaultSession::TCopiesMerged merged = session.MergeConflictCopies();
        if (!DryRun_) {
            run.Save(session);
            TVaultSession::RemoveMergedCopies(merged.Paths);
        }
        TellMerged(merged.Report, run);
        for (const auto& [path, why] : merged.LeftAlone) {
            run.Context.Err << run.Text(TExtraText::CliCopyLeftAlone,
                                        {path, Utf8Text(why, run.Language)})
                            << '\n';
        }
        if (merged.Paths.empty() && merged.LeftAlone.empty()) {
            run.Tell(run.Text(TExtraText::CliMergeNoCopies, {run.Path}));
        } else if (merged.Report.Empty() && !merged.Paths.empty()) {
            run.Tell(run.Text(TExtraText::CliMergeNothing));
        }
        return CliExitOk;
    }

    static void TellMerged(const TMergeReport& report, const TVaultRun& run) {
        std::string text;
        for (const auto& [word, names] :
             {std::pair{"added", &report.Added}, std::pair{"changed", &report.Changed},
              std::pair{"removed", &report.Removed}, std::pair{"restored", &report.Restored}}) {
            for (const TRecordName& name : *names) {
                text += word;
                text += '\t';
                AddListField(text, name.Site);
                text += '\t';
                AddListField(text, name.Login);
                text += '\n';
            }
        }
        WriteOutput(run.Context.Out, text, run.Language);
    }

    std::optional<std::string> OtherFile_;
    bool DryRun_ = false;
    std::optional<TVaultRecords> Other_;
    bool OtherHasOwnMaster_ = false;  // the other copy opened with a master of its own
};

}  // namespace

std::unique_ptr<TVaultAction> MakeMergeAction() {
    return std::make_unique<TMergeAction>();
}
