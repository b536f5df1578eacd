// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli vault: the window's account vault for scripts. The master password comes from
// standard input or is typed hidden, never from the command line; every change is one atomic
// save under the vault's writer lock, taken only once every password has been read.

#include <filesystem>

#include "cli/commands.h"
#include "cli/vault/vault_action.h"
#include "platform/paths.h"
#include "vault/vault_file.h"

namespace {

class TVaultCommand : public TCliCommand {
public:
    TVaultCommand() {
        for (auto make :
             {MakeCreateAction, MakeListAction, MakeShowAction, MakeAddAction, MakeEditAction,
              MakeRemoveAction, MakeExportAction, MakeImportAction, MakeConvertAction,
              MakeHistoryAction, MakeMergeAction, MakePasswdAction, MakeCheckAction}) {
            Actions_.push_back({make(), false});
            if (std::string_view(Actions_.back().first->Name()) == "list") {
                List_ = Actions_.back().first.get();
            }
        }
    }

    std::string Name() const override { return "vault"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliVaultDescription, language);
    }

    void AddOptions(TCliOptions& options, TLanguage language) override {
        // Without one, the action is list, as it always was.
        options.OneSubcommandAtMost();
        // Every action's vault, named before the action or after it.
        options.NamesFile(options.OptionalText("--vault", VaultFile_,
                                               Utf8Text(TExtraText::CliVaultFileHelp, language)));
        for (auto& [action, chosen] : Actions_) {
            action->AddOptions(
                options.Subcommand(action->Name(), Utf8Text(action->Help(), language), chosen),
                language);
        }
    }

    // Every error of the vault's file says which file, then what is wrong with it.
    int Run(TCliContext& context) override {
        const std::string path = VaultFile_
                                     ? *VaultFile_
                                     : ChooseVaultPath(context.Settings.VaultPath,
                                                       ExecutableDirectory(), UserDataDirectory());
        try {
            return RunAction(context, path);
        } catch (const TVaultHeaderError& error) {
            throw TCodedFailure{path + ": " + CauseOf(error, context.Language),
                                CliExitWrongPassword};
        } catch (const TVaultDamagedError& error) {
            throw TCodedFailure{path + ": " + CauseOf(error, context.Language), CliExitDamaged};
        } catch (const VeltraneError& error) {
            throw TWorkFailure{path + ": " + CauseOf(error, context.Language)};
        }
    }

private:
    // The action given; without one, list.
    TVaultAction& Chosen() {
        for (auto& [action, chosen] : Actions_) {
            if (chosen) {
                return *action;
            }
        }
        return *List_;
    }

    int RunAction(TCliContext& context, const std::string& path) {
        TVaultAction& action = Chosen();
        TVaultRun run(context, path);
        TVaultSession session(
            path, {context.Settings.RecordKey, context.Settings.FileKeyPhrase},
            context.Settings.CompatibleVaults ? TVaultFormat::Compatible : TVaultFormat::Strong);
        if (const std::optional<int> code = action.RunWithoutVault(session, run)) {
            return *code;
        }
        action.CheckOptions(run);
        // Said before the master password is asked for, and where the tool looked: a missing
        // vault is no decryption failure.
        std::error_code ignored;
        if (std::filesystem::symlink_status(path, ignored).type() ==
            std::filesystem::file_type::not_found) {
            throw TWorkFailure{FormatText(run.Text(TExtraText::CliVaultMissing), {path})};
        }
        TSecretText master = run.ReadSecret(TExtraText::CliMasterPasswordPrompt);
        action.ReadInputs(session, master, run);
        if (action.Changes() && !session.HoldLock(VaultLockWaitMs)) {
            throw TWorkFailure{run.Path + ": " + run.Text(TExtraText::VaultInUse)};
        }
        if (const std::optional<int> code = action.RunBeforeSignIn(master, run)) {
            return *code;
        }
        if (!run.InCodePageForUse([&] { return session.LoadAndSignIn(master); })) {
            ReportError(context.Err, path + ": " + run.Text(TExtraText::CliVaultWrongPassword));
            return CliExitWrongPassword;
        }
        // Checked, and the session holds what it needs: the typed text goes now rather than
        // while a list waits on its reader.
        if (!action.KeepsMaster()) {
            master.Clear();
        }
        if (const std::optional<std::size_t> line = session.DamagedLine();
            line && action.RefusesDamage()) {
            ReportError(context.Err,
                        path + ": " + run.Text(TExtraText::VaultDamaged, {std::to_string(*line)}));
            return CliExitDamaged;
        }
        return action.Run(session, master, run);
    }

    std::optional<std::string> VaultFile_;
    std::vector<std::pair<std::unique_ptr<TVaultAction>, bool>> Actions_;
    TVaultAction* List_ = nullptr;  // the action when none is given
};

}  // namespace

std::unique_ptr<TCliCommand> MakeVaultCommand() {
    return std::make_unique<TVaultCommand>();
}
