// SPDX-License-Identifier: GPL-3.0-or-later
// vault history: a record's earlier passwords, newest first.

#include "cli/json_line.h"
#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"

namespace {

// Prints the earlier passwords of one chosen record as tab-separated lines or, with --json, as
// objects. The options fill the choice and the flag before Run uses them; Run then gathers the
// whole output in one buffer, writes it once and wipes it. Entries come out in the order the
// record stores them, with no sorting here.
class THistoryAction final : public TVaultAction {
public:
    const char* Name() const override { return "history"; }
    TExtraText Help() const override { return TExtraText::CliHistoryHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        Choice_.AddTo(options, language, false);
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliHistoryJsonHelp, language));
    }
    bool Changes() const override { return false; }

    // When each was replaced (UTC, ISO 8601) and the password, a line each.
    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        const std::optional<std::size_t> record = Choice_.One(session, run);
        if (!record) {
            return CliExitFailure;
        }
        const TEntry& entry = session.Records()[*record];
        // An empty history still counts as success: the notice goes to standard error, so a script
        // reading standard output gets nothing.
        if (entry.History.empty()) {
            run.Context.Err << run.Text(TExtraText::CliNoHistory, {entry.Site}) << '\n';
            return CliExitOk;
        }
        std::string text;
        for (const TPastPassword& past : entry.History) {
            const std::string when = UtcTimeText(past.ReplacedAt);
            ReserveWiping(text, text.size() + when.size() + 6 * past.Password.size() + 64);
            if (Json_) {
                TJsonLine json;
                json.Text("replaced", when).Text("password", past.Password);
                json.AppendTo(text);
            } else {
                text += when;
                text += '\t';
                AddListField(text, past.Password);
                text += '\n';
            }
        }
        WriteOutput(run.Context.Out, text, run.Language);
        WipeString(text);
        return CliExitOk;
    }

private:
    TRecordChoice Choice_;
    bool Json_ = false;
};

}  // namespace

std::unique_ptr<TVaultAction> MakeHistoryAction() {
    return std::make_unique<THistoryAction>();
}
