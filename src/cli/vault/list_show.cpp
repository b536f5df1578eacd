// SPDX-License-Identifier: GPL-3.0-or-later
// vault list and vault show: the records, a line or an object each, and one record whole.

#include "cli/json_line.h"
#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "core/text_encoding.h"
#include "vault/record_search.h"
#include "vault/vault_file.h"

namespace {

class TListAction final : public TVaultAction {
public:
    const char* Name() const override { return "list"; }
    TExtraText Help() const override { return TExtraText::CliVaultListHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Flag("--no-passwords", NoPasswords_,
                     Utf8Text(TExtraText::CliVaultNoPasswordsHelp, language));
        options.OptionalText("--search", Search_,
                             Utf8Text(TExtraText::CliVaultSearchHelp, language));
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliVaultJsonHelp, language));
    }
    bool Changes() const override { return false; }

    // A compatible vault's whole list straight from its deciphered text, as its records come:
    // the session's copy of every record, made to edit them, would cost a large vault four
    // times the memory and most of the time. Nothing when the vault is not compatible.
    std::optional<int> RunBeforeSignIn(TSecretText& master, TVaultRun& run) override {
        if (Search_) {
            return std::nullopt;
        }
        // The first bytes tell the format, so a strong vault is read only once, by the session;
        // a file that cannot be read is left to it too, and its message.
        const std::optional<std::string> start = ReadVaultStart(run.Path, StrongMagicSize);
        if (!start || VaultFormatOf(*start) != TVaultFormat::Compatible ||
            LooksLikeMagic(*start, StrongMagic)) {
            return std::nullopt;
        }
        const TSettings& settings = run.Context.Settings;
        const TVaultText vault = TVaultText::Decipher(ReadVaultBytes(run.Path),
                                                      {settings.RecordKey, settings.FileKeyPhrase});
        if (!run.InCodePageForUse(
                [&] { return CompatibleMasterOpens(vault.MasterPassword(), master); })) {
            ReportError(run.Context.Err,
                        run.Path + ": " + run.Text(TExtraText::CliVaultWrongPassword));
            return CliExitWrongPassword;
        }
        master.Clear();
        ListCompatible(vault, run);
        return CliExitOk;
    }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        // Written in small pieces through one buffer: a large vault's list never sits in memory
        // whole.
        std::string text;
        text.reserve(ListPiece + 1024);
        const auto flush = [&text, &run] {
            WriteOutput(run.Context.Out, text, run.Language);
            WipeString(text);
        };
        for (const std::size_t record :
             SearchRecords(session.Records(), Search_.value_or(std::string()))) {
            const TEntry& entry = session.Records()[record];
            AddRecordText(text, entry.Site, entry.Login, entry.Password, !NoPasswords_, Json_);
            if (text.size() >= ListPiece) {
                flush();
            }
        }
        flush();
        return CliExitOk;
    }

private:
    // Lines gather in the code page and are converted a piece at a time; an object needs its
    // texts in UTF-8 field by field.
    void ListCompatible(const TVaultText& vault, const TVaultRun& run) const {
        std::string piece;
        piece.reserve(ListPiece + 1024);
        const auto flush = [this, &piece, &run] {
            std::string utf8 = Json_ ? std::string() : Cp1251ToUtf8(piece);
            WriteOutput(run.Context.Out, Json_ ? piece : utf8, run.Language);
            WipeString(piece);
            WipeString(utf8);
        };
        vault.ForEachRecord([&](std::string_view site, std::string_view login,
                                std::string_view password) {
            if (Json_) {
                std::string utf8Password = NoPasswords_ ? std::string() : Cp1251ToUtf8(password);
                AddRecordText(piece, Cp1251ToUtf8(site), Cp1251ToUtf8(login), utf8Password,
                              !NoPasswords_, true);
                WipeString(utf8Password);
            } else {
                AddRecordLine(piece, site, login, password, !NoPasswords_);
            }
            if (piece.size() >= ListPiece) {
                flush();
            }
        });
        flush();
    }

    bool NoPasswords_ = false;
    bool Json_ = false;
    std::optional<std::string> Search_;
};

// One record, its password included; when several of the site match, their sites and logins
// go to standard error for the user to choose from.
class TShowAction final : public TVaultAction {
public:
    const char* Name() const override { return "show"; }
    TExtraText Help() const override { return TExtraText::CliVaultShowRecordHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        Choice_.AddTo(options, language, false);
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliShowJsonHelp, language));
    }
    bool Changes() const override { return false; }

    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        const std::optional<std::size_t> record = Choice_.One(session, run);
        if (!record) {
            return CliExitFailure;
        }
        std::string text;
        const TEntry& entry = session.Records()[*record];
        if (Json_) {
            TJsonLine json;
            json.Text("site", entry.Site)
                .Text("login", entry.Login)
                .Text("password", entry.Password)
                .Text("notes", entry.Notes);
            ReserveWiping(text, 6 * (entry.Site.size() + entry.Login.size() +
                                     entry.Password.size() + entry.Notes.size()) +
                                    64);
            json.AppendTo(text);
        } else {
            AddRecordLine(text, entry.Site, entry.Login, entry.Password, true);
        }
        // Notes are a fourth field, escaped as the others, so a record stays one line; a
        // record without them prints as it always did.
        if (!Json_ && !entry.Notes.empty()) {
            text.pop_back();
            text += '\t';
            ReserveWiping(text, text.size() + 4 * entry.Notes.size() + 1);
            AddListField(text, entry.Notes);
            text += '\n';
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

std::unique_ptr<TVaultAction> MakeListAction() {
    return std::make_unique<TListAction>();
}

std::unique_ptr<TVaultAction> MakeShowAction() {
    return std::make_unique<TShowAction>();
}
