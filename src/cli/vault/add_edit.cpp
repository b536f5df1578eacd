// SPDX-License-Identifier: GPL-3.0-or-later
// vault add and vault edit: a new record, or a record's texts changed.

#include "cli/generation_options.h"
#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "core/text_encoding.h"
#include "generate/generation.h"

namespace {

// Two vault actions turn command options into a record's texts, put them in the session and save
// it. ReadInputs must come before Run: it obtains the password, and for a new record builds the
// whole entry, while Run looks up existing records, refuses conflicts, and calls Store, Add or
// SetNotes. Refusals made by throwing or by returning CliExitFailure come before run.Save, so the
// command does not reach the save with a half-accepted change. Adding can turn into replacing when
// the site and login are already there; editing merges the options into the stored record.
class TAddAction final : public TVaultAction {
public:
    const char* Name() const override { return "add"; }
    TExtraText Help() const override { return TExtraText::CliVaultAddHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        Choice_.AddTo(options, language, true, false);
        options.Flag("--replace", Replace_, help(TExtraText::CliVaultReplaceHelp));
        Choice_.AddId(options, language);
        options.Flag("--generate", Generate_, help(TExtraText::CliVaultGenerateHelp));
        options.Flag("--show", Show_, help(TExtraText::CliVaultShowHelp));
        options.OptionalText("--notes", Notes_, help(TExtraText::CliNotesHelp));
        Generation_.UseRecordDefaults();
        // No count option, as one record takes one password.
        Generation_.Add(options, language, false);
    }
    bool Changes() const override { return true; }

    // The record, its password read or generated; a generated one is printed once it is saved.
    void ReadInputs(const TVaultSession&, const TSecretText&, TVaultRun& run) override {
        std::string password;
        if (Generate_) {
            const TGenerationOutcome outcome = GenerateOne(Generation_.Request(run.Language));
            // As generate says it: the options given make no password, a usage error.
            if (outcome.Stop != TGenerationStop::None) {
                // A stop reason without a message of its own falls back to EnterMoreWords.
                throw TUsageError{Utf8Text(
                    StopMessage(outcome.Stop).value_or(TMessageId::EnterMoreWords), run.Language)};
            }
            password = Cp1251ToUtf8(outcome.Text);
            // A copy is needed because the password itself is moved into Added_, and from there
            // into the session, before Run prints.
            Shown_ = password;
        } else {
            password = std::string(run.ReadSecret(TExtraText::CliRecordPasswordPrompt).View());
        }
        // Site and Login are dereferenced without a test, so both must be set by the time the
        // inputs are read.
        Added_ = CheckedRecord(*Choice_.Site, *Choice_.Login, std::move(password),
                               Notes_.value_or(""), "", run);
    }

    // The record's texts go with the action, whatever ended the command.
    ~TAddAction() override {
        WipeEntry(Added_);
        WipeString(Shown_);
    }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        CheckFitsVault(session, Added_, "", run);
        // This asks whether notes were given, not whether they hold anything: an empty text in
        // Notes_ is refused too.
        if (Notes_ && session.Format() == TVaultFormat::Compatible) {
            throw TWorkFailure{run.Text(TExtraText::CliCompatibleKeepsNoNotes)};
        }
        // A second record of the same site and login would only be a puzzle later.
        if (!TRecordChoice::Matching(session, Added_.Site, Added_.Login).empty()) {
            if (!Replace_) {
                throw TWorkFailure{run.Text(TExtraText::CliVaultRecordExists)};
            }
            // Several of this site and login: one is named by --id, or none is changed.
            const std::optional<std::size_t> row = Choice_.One(session, run);
            if (!row) {
                return CliExitFailure;
            }
            // Taken out before Added_ is moved away, so that the notes go through SetNotes, and
            // only when the user gave some.
            std::string notes = std::move(Added_.Notes);
            session.Store(*row, std::move(Added_));
            if (Notes_) {
                session.SetNotes(*row, std::move(notes));
            }
            WipeString(notes);
        } else {
            // A new record carries its notes inside the entry, so no SetNotes follows.
            session.Add(std::move(Added_));
        }
        run.Save(session);
        if (Generate_ && Show_) {
            WriteOutput(run.Context.Out, Shown_ + '\n', run.Language);
        }
        return CliExitOk;
    }

private:
    TRecordChoice Choice_;
    bool Replace_ = false;
    bool Generate_ = false;
    bool Show_ = false;
    std::optional<std::string> Notes_;
    TGenerationOptions Generation_;
    // Held as a member between ReadInputs and Run, so that the destructor wipes it even when Run
    // throws before moving it into the session.
    TEntry Added_;
    std::string Shown_;  // a generated password, printed once it is saved
};

// Changes only what the command names; a new site and login may not be another record's.
class TEditAction final : public TVaultAction {
public:
    const char* Name() const override { return "edit"; }
    TExtraText Help() const override { return TExtraText::CliVaultEditHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        Choice_.AddTo(options, language, false);
        options.OptionalText("--notes", Notes_, help(TExtraText::CliEditNotesHelp));
        options.OptionalText("--new-site", NewSite_, help(TExtraText::CliVaultNewSiteHelp));
        options.OptionalText("--new-login", NewLogin_, help(TExtraText::CliVaultNewLoginHelp));
        options.Flag("--password", NewPassword_, help(TExtraText::CliVaultEditPasswordHelp));
    }
    bool Changes() const override { return true; }

    void CheckOptions(const TVaultRun& run) const override {
        // An optional holding an empty text counts as given, so a request to empty the notes
        // passes.
        if (!Notes_ && !NewSite_ && !NewLogin_ && !NewPassword_) {
            throw TUsageError{run.Text(TExtraText::CliVaultEditNothing)};
        }
    }

    void ReadInputs(const TVaultSession&, const TSecretText&, TVaultRun& run) override {
        if (NewPassword_) {
            Password_ = run.ReadSecret(TExtraText::CliRecordPasswordPrompt);
        }
    }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        const std::optional<std::size_t> row = Choice_.One(session, run);
        if (!row) {
            return CliExitFailure;
        }
        if (Notes_ && session.Format() == TVaultFormat::Compatible) {
            throw TWorkFailure{run.Text(TExtraText::CliCompatibleKeepsNoNotes)};
        }
        const TEntry& stored = session.Records()[*row];
        // Whatever was not named comes from the stored record: for site "mail" and login "ann", a
        // new login "bob" alone gives "mail", "bob" and the old password. Notes stay empty here
        // because SetNotes handles them below.
        TEntry entry = CheckedRecord(
            NewSite_.value_or(stored.Site), NewLogin_.value_or(stored.Login),
            NewPassword_ ? std::string(Password_.View()) : stored.Password, "", "", run);
        CheckFitsVault(session, entry, "", run);
        // Matching would find the edited record itself if its site and login were unchanged, so it
        // is asked only when one of them differs. This must precede Store, while the old texts are
        // still there to compare.
        if ((entry.Site != stored.Site || entry.Login != stored.Login) &&
            !TRecordChoice::Matching(session, entry.Site, entry.Login).empty()) {
            // The entry holds the password, and the throw would otherwise release it unwiped.
            WipeEntry(entry);
            throw TWorkFailure{run.Text(TExtraText::CliVaultRecordExists)};
        }
        session.Store(*row, std::move(entry));
        // Moving a string need not clear its old characters, so what remains is wiped.
        WipeEntry(entry);
        if (Notes_) {
            std::string notes = *Notes_;
            // The notes were left out of the entry checked above, so they are checked alone, with
            // the other texts empty.
            if (const TRecordCheck check = CheckRecordText(TEntry{"", "", "", notes});
                check.Problem != TRecordProblem::None) {
                WipeString(notes);
                RefuseRecord(check, "", run);
            }
            session.SetNotes(*row, std::move(notes));
        }
        // One save after Store and SetNotes writes both changes together.
        run.Save(session);
        return CliExitOk;
    }

private:
    TRecordChoice Choice_;
    // An unset optional here means that the record keeps its present text.
    std::optional<std::string> Notes_;
    std::optional<std::string> NewSite_;
    std::optional<std::string> NewLogin_;
    bool NewPassword_ = false;
    TSecretText Password_;
};

}  // namespace

std::unique_ptr<TVaultAction> MakeAddAction() {
    return std::make_unique<TAddAction>();
}

std::unique_ptr<TVaultAction> MakeEditAction() {
    return std::make_unique<TEditAction>();
}
