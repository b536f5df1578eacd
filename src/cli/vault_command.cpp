// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli vault: the window's account vault for scripts. The master password comes from
// standard input or is typed hidden, never from the command line; every change is one atomic
// save under the vault's writer lock, taken only once every password has been read.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/generation_options.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/paths.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

const std::vector<std::string> Actions = {"create", "list", "add", "remove", "export", "import"};
constexpr std::string_view CsvHeader = "name,url,username,password";
// How much of a list is converted and written at a time.
constexpr std::size_t ListPiece = 16384;

// Adds a field of `list` on one line: TAB, line feed and backslash written as \t, \n and \\.
// These are the same bytes in the code page as in UTF-8, so the list converts once, whole.
void AddListField(std::string& out, std::string_view cp1251) {
    for (const char ch : cp1251) {
        if (ch == '\t' || ch == '\n' || ch == '\\') {
            out += '\\';
            out += ch == '\t' ? 't' : ch == '\n' ? 'n' : '\\';
        } else {
            out += ch;
        }
    }
}

// A CSV field, quoted when it holds a comma, a quote or a line break (RFC 4180).
std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string out = "\"";
    for (const char ch : utf8) {
        out += ch;
        if (ch == '"') {
            out += '"';
        }
    }
    return out + '"';
}

struct TCsvRow {
    std::vector<std::string> Fields;
    int Line = 0;  // where the row starts, from 1
};

// The rows of a CSV text (RFC 4180; a lone LF ends a row too). An unclosed quote throws with
// its row's line.
std::vector<TCsvRow> ParseCsv(std::string_view text, const std::string& name, TLanguage language) {
    std::vector<TCsvRow> rows;
    TCsvRow row{{}, 1};
    std::string field;
    int line = 1;
    std::size_t i = 0;
    const auto endRow = [&] {
        row.Fields.push_back(std::move(field));
        field.clear();
        if (!(row.Fields.size() == 1 && row.Fields[0].empty())) {
            rows.push_back(std::move(row));
        }
        row = TCsvRow{{}, line};
    };
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '"' && field.empty()) {
            const int start = line;
            ++i;
            while (true) {
                if (i >= text.size()) {
                    throw TWorkFailure{Utf8Text(TExtraText::CliCsvBadRow, language,
                                                {name, std::to_string(start),
                                                 Utf8Text(TExtraText::CliCsvOpenQuote, language)})};
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                line += text[i] == '\n' ? 1 : 0;
                field += text[i++];
            }
            continue;
        }
        if (ch == ',') {
            row.Fields.push_back(std::move(field));
            field.clear();
        } else if (ch == '\n' || (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += ch == '\r' ? 1 : 0;
            ++line;
            endRow();
        } else {
            field += ch;
        }
        ++i;
    }
    if (!field.empty() || !row.Fields.empty()) {
        endRow();
    }
    return rows;
}

class TVaultCommand : public TCliCommand {
public:
    std::string Name() const override { return "vault"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliVaultDescription, language);
    }

    void AddOptions(TCliOptions& options, TLanguage language) override {
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        options.Choice("action", Action_, Actions, help(TExtraText::CliVaultActionHelp));
        options.OptionalText("csv-file", CsvFileName_, help(TExtraText::CliVaultCsvFileHelp));
        options.OptionalText("--vault", VaultFile_, help(TExtraText::CliVaultFileHelp));
        options.OptionalText("--site", SiteText_, help(TExtraText::CliVaultSiteHelp));
        options.OptionalText("--login", LoginText_, help(TExtraText::CliVaultLoginHelp));
        options.Flag("--no-passwords", NoPasswords_, help(TExtraText::CliVaultNoPasswordsHelp));
        options.Flag("--csv", Csv_, help(TExtraText::CliVaultCsvHelp));
        options.Flag("--generate", Generate_, help(TExtraText::CliVaultGenerateHelp));
        options.Flag("--show", Show_, help(TExtraText::CliVaultShowHelp));
        Generation_.Add(options, language, false);
    }

    int Run(TCliContext& context) override {
        Language_ = context.Language;
        Path_ = VaultFile_ ? *VaultFile_
                           : ChooseVaultPath(context.Settings.VaultPath, ExecutableDirectory(),
                                             UserDataDirectory());
        TVaultSession session(Path_, {context.Settings.RecordKey, context.Settings.FileKeyPhrase});
        RecordKey_ = context.Settings.RecordKey;
        if ((Action_ == "export" || Action_ == "import") && !Csv_) {
            Needs(Action_, "--csv");
        }
        if (Action_ == "import" && !CsvFileName_) {
            Needs(Action_, "FILE");
        }
        if (Action_ == "add" && (!SiteText_ || !LoginText_)) {
            Needs(Action_, "--site, --login");
        }
        if (Action_ == "remove" && !SiteText_) {
            Needs(Action_, "--site");
        }
        if (Action_ == "create") {
            return Create(session, context);
        }
        // Everything the command reads from its user comes before the lock, so a prompt or a
        // slow pipe never holds the vault.
        const TSecretText master = ReadPassword(std::nullopt, TPasswordPurpose::Use, context,
                                                TExtraText::CliMasterPasswordPrompt);
        std::vector<TEntry> added;
        std::string shown;
        if (Action_ == "add") {
            added.push_back(NewRecord(context, shown));
        } else if (Action_ == "import") {
            added = ImportedRecords();
        }
        if (Action_ == "add" || Action_ == "remove" || Action_ == "import") {
            // Reading needs no lock (a save replaces the file whole, in one step); a change
            // holds it from the load to the rename.
            if (!session.HoldLock(LockWaitMs)) {
                throw TWorkFailure{Utf8Text(TExtraText::VaultInUse, Language_)};
            }
        }
        session.Load();
        if (!session.SignIn(master)) {
            context.Err << Utf8Text(TExtraText::CliVaultWrongPassword, Language_) << '\n';
            return CliExitWrongPassword;
        }
        if (Action_ == "list") {
            return List(session, context);
        }
        if (Action_ == "export") {
            return Export(session, context);
        }
        if (const std::optional<std::size_t> line = session.DamagedLine()) {
            // What can still be recovered by hand is never written over by a script.
            context.Err << Utf8Text(TExtraText::VaultDamaged, Language_, {std::to_string(*line)})
                        << '\n';
            return CliExitDamaged;
        }
        if (Action_ == "remove") {
            return Remove(session, context);
        }
        for (TEntry& entry : added) {
            session.Add(std::move(entry));
        }
        Save(session);
        if (Action_ == "import") {
            WriteOutput(
                context.Out,
                Utf8Text(TExtraText::CliVaultImported, Language_, {std::to_string(added.size())}) +
                    '\n',
                Language_);
        } else if (Generate_ && Show_) {
            WriteOutput(context.Out, shown + '\n', Language_);
        }
        WipeString(shown);
        return CliExitOk;
    }

private:
    // How long a command waits for another program's save to end before it gives up.
    static constexpr int LockWaitMs = 3000;

    [[noreturn]] void Needs(const std::string& what, const std::string& option) const {
        throw TUsageError{Utf8Text(TExtraText::CliVaultNeeds, Language_, {what, option})};
    }

    // The session holds the lock, so nobody can have changed the file since the load.
    void Save(TVaultSession& session) const {
        const TSaveResult result = session.Save({}, 0);
        if (result.Outcome == TSaveOutcome::Failed) {
            throw *result.Error;
        }
    }

    int Create(TVaultSession& session, TCliContext& context) {
        TSecretText master = ReadPassword(std::nullopt, TPasswordPurpose::SetBothLines, context,
                                          TExtraText::CliMasterPasswordPrompt,
                                          TExtraText::CliMasterPasswordRepeatPrompt);
        // The window's create view takes no empty master password either.
        if (master.Empty()) {
            throw TUsageError{Utf8Text(TExtraText::CliVaultEmptyMaster, Language_)};
        }
        if (!session.HoldLock(LockWaitMs)) {
            throw TWorkFailure{Utf8Text(TExtraText::VaultInUse, Language_)};
        }
        if (session.FileExists()) {
            throw TWorkFailure{Utf8Text(TExtraText::CliVaultExists, Language_, {Path_})};
        }
        session.Create(std::move(master));
        Save(session);
        return CliExitOk;
    }

    int List(const TVaultSession& session, TCliContext& context) const {
        // Written in small pieces through the same two buffers: a large vault's list never sits
        // in memory whole, twice.
        std::string text;
        text.reserve(ListPiece + 1024);
        const auto flush = [this, &text, &context] {
            std::string utf8 = Cp1251ToUtf8(text);
            WipeString(text);
            WriteOutput(context.Out, utf8, Language_);
            WipeString(utf8);
        };
        for (const TEntry& entry : session.Records()) {
            AddListField(text, entry.Site);
            text += '\t';
            AddListField(text, entry.Login);
            if (!NoPasswords_) {
                text += '\t';
                AddListField(text, entry.Password);
            }
            text += '\n';
            if (text.size() >= ListPiece) {
                flush();
            }
        }
        flush();
        return CliExitOk;
    }

    int Export(const TVaultSession& session, TCliContext& context) const {
        std::string text = std::string(CsvHeader) + "\r\n";
        for (const TEntry& entry : session.Records()) {
            const std::string name = CsvField(Cp1251ToUtf8(entry.Site));
            text += name + ',' + name + ',' + CsvField(Cp1251ToUtf8(entry.Login)) + ',' +
                    CsvField(Cp1251ToUtf8(entry.Password)) + "\r\n";
        }
        WriteOutput(context.Out, text, Language_);
        WipeString(text);
        return CliExitOk;
    }

    // What a refusal names first: the CSV file's line, or nothing for the command's own texts.
    static std::string Where(const std::string& where) {
        return where.empty() ? where : where + ": ";
    }

    // One field in the code page; a character it cannot hold is refused by its position, so
    // a password's characters never reach a message.
    std::string RecordField(const std::string& utf8, TExtraText refusal,
                            const std::string& where) const {
        TEncodingProblem problem;
        std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
        if (!text) {
            throw TWorkFailure{
                where + ": " +
                Utf8Text(refusal, Language_, {std::to_string(problem.Position + 1)})};
        }
        return std::move(*text);
    }

    // The record's texts in the code page, checked against what the format can carry: a record
    // it cannot carry is refused (exit 1), never stored damaged.
    TEntry Record(const std::string& site, const std::string& login, const std::string& password,
                  const std::string& where) const {
        TEntry entry{RecordField(site, TExtraText::RecordSiteCharacter, where),
                     RecordField(login, TExtraText::RecordLoginCharacter, where),
                     RecordField(password, TExtraText::RecordPasswordCharacter, where)};
        const TRecordProblem problem = CheckRecord(entry, RecordKey_);
        if (problem != TRecordProblem::None) {
            throw TWorkFailure{Where(where) + Utf8Text(RecordProblemText(problem), Language_)};
        }
        return entry;
    }

    // The record `add` makes; `shown` gets a generated password to print once it is saved.
    TEntry NewRecord(TCliContext& context, std::string& shown) const {
        std::string password;
        if (Generate_) {
            const TGenerationOutcome outcome = GenerateOne(Generation_.Request(Language_));
            if (outcome.Stop != TGenerationStop::None) {
                throw TWorkFailure{Utf8Text(
                    StopMessage(outcome.Stop).value_or(TMessageId::EnterMoreWords), Language_)};
            }
            password = Cp1251ToUtf8(outcome.Text);
        } else {
            password = std::string(ReadPassword(std::nullopt, TPasswordPurpose::Record, context,
                                                TExtraText::CliRecordPasswordPrompt)
                                       .View());
        }
        TEntry entry = Record(*SiteText_, *LoginText_, password, "");
        shown = std::move(password);
        return entry;
    }

    int Remove(TVaultSession& session, TCliContext& context) const {
        const std::string site = CodePageOption("--site", *SiteText_, Language_);
        const std::optional<std::string> login =
            LoginText_ ? std::optional(CodePageOption("--login", *LoginText_, Language_))
                       : std::nullopt;
        const std::size_t removed = session.RemoveWhere([&](const TEntry& entry) {
            return entry.Site == site && (!login || entry.Login == *login);
        });
        if (removed > 0) {
            Save(session);
        }
        WriteOutput(
            context.Out,
            Utf8Text(TExtraText::CliVaultRemoved, Language_, {std::to_string(removed)}) + '\n',
            Language_);
        return CliExitOk;
    }

    std::vector<TEntry> ImportedRecords() const {
        std::ifstream in(*CsvFileName_, std::ios::binary);
        if (!in) {
            throw VeltraneError(TExtraText::FileUnreadable,
                                {Utf8ToCp1251ForDisplay(*CsvFileName_), "?"});
        }
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::vector<TCsvRow> rows = ParseCsv(text, *CsvFileName_, Language_);
        std::vector<TEntry> added;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const TCsvRow& row = rows[r];
            const std::string where = Utf8Text(TExtraText::CliCsvBadRow, Language_,
                                               {*CsvFileName_, std::to_string(row.Line), ""});
            if (row.Fields.size() != 4) {
                throw TWorkFailure{where + Utf8Text(TExtraText::CliCsvColumns, Language_)};
            }
            if (r == 0 && row.Fields[0] == "name" && row.Fields[1] == "url" &&
                row.Fields[2] == "username" && row.Fields[3] == "password") {
                continue;
            }
            const std::string& site = row.Fields[0].empty() ? row.Fields[1] : row.Fields[0];
            added.push_back(
                Record(site, row.Fields[2], row.Fields[3], where.substr(0, where.size() - 2)));
        }
        return added;
    }

    TLanguage Language_ = TLanguage::English;
    std::string Action_ = "list";
    std::optional<std::string> CsvFileName_;
    std::optional<std::string> VaultFile_;
    std::optional<std::string> SiteText_;
    std::optional<std::string> LoginText_;
    bool NoPasswords_ = false;
    bool Csv_ = false;
    bool Generate_ = false;
    bool Show_ = false;
    TGenerationOptions Generation_;
    std::string Path_;
    std::string RecordKey_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeVaultCommand() {
    return std::make_unique<TVaultCommand>();
}
