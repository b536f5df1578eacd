// SPDX-License-Identifier: GPL-3.0-or-later
// vault check: the empty, common, reused and weak passwords, a line each.

#include "cli/json_line.h"
#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "vault/vault_check.h"

namespace {

class TCheckAction final : public TVaultAction {
public:
    const char* Name() const override { return "check"; }
    TExtraText Help() const override { return TExtraText::CliVaultCheckHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliCheckJsonHelp, language));
    }
    bool Changes() const override { return false; }

    // One line per finding, as list writes its fields, with the problem's word; nothing at all
    // for a healthy vault.
    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        std::string text;
        for (const TPasswordFinding& finding : CheckPasswords(session.Records())) {
            const TEntry& entry = session.Records()[finding.Record];
            if (Json_) {
                TJsonLine json;
                json.Text("site", entry.Site)
                    .Text("login", entry.Login)
                    .Text("problem", ProblemWord(finding.Problem));
                json.AppendTo(text);
                continue;
            }
            AddListField(text, entry.Site);
            text += '\t';
            AddListField(text, entry.Login);
            text += '\t';
            text += ProblemWord(finding.Problem);
            text += '\n';
        }
        WriteOutput(run.Context.Out, text, run.Language);
        return CliExitOk;
    }

private:
    bool Json_ = false;
};

}  // namespace

std::unique_ptr<TVaultAction> MakeCheckAction() {
    return std::make_unique<TCheckAction>();
}
