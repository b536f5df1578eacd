// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli vault: the window's account vault for scripts. The master password comes from
// standard input or is typed hidden, never from the command line; every change is one atomic
// save under the vault's writer lock.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/generation_options.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "vault/vault_file.h"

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
        Keys_ = {context.Settings.RecordKey, context.Settings.FileKeyPhrase};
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
            return Create(context);
        }
        // Reading needs no lock: a save replaces the file whole, in one step.
        TWriterLock lock;
        if (Action_ == "add" || Action_ == "remove" || Action_ == "import") {
            LockVault(lock, Path_);
        }
        if (Action_ == "list" || Action_ == "export") {
            // Read where it lies: a large vault is listed without a copy of every record.
            TVaultText text = LoadVaultText(Path_, Keys_);
            if (!SignIn(TSecretText(std::string(text.MasterPassword())), context)) {
                return CliExitWrongPassword;
            }
            return Action_ == "list" ? List(text, context) : Export(text, context);
        }
        TVaultContent vault = LoadVaultFile(Path_, Keys_);
        if (!SignIn(vault.MasterPassword, context)) {
            return CliExitWrongPassword;
        }
        if (Action_ == "add") {
            return Add(vault, context);
        }
        if (Action_ == "remove") {
            return Remove(vault, context);
        }
        return Import(vault, context);
    }

private:
    [[noreturn]] void Needs(const std::string& what, const std::string& option) const {
        throw TUsageError{Utf8Text(TExtraText::CliVaultNeeds, Language_, {what, option})};
    }

    // Asks for the master password; false, said on the error stream, when it is not the vault's.
    bool SignIn(const TSecretText& vaultPassword, TCliContext& context) const {
        const TSecretText master = ReadPassword(std::nullopt, TPasswordPurpose::Use, context,
                                                TExtraText::CliMasterPasswordPrompt);
        if (master.Equals(vaultPassword)) {
            return true;
        }
        context.Err << Utf8Text(TExtraText::CliVaultWrongPassword, Language_) << '\n';
        return false;
    }

    int Create(TCliContext& context) {
        TWriterLock lock;
        LockVault(lock, Path_);
        std::error_code error;
        if (std::filesystem::exists(Path_, error)) {
            throw TWorkFailure{Utf8Text(TExtraText::CliVaultExists, Language_, {Path_})};
        }
        TVaultContent vault;
        vault.MasterPassword = ReadPassword(std::nullopt, TPasswordPurpose::SetBothLines, context,
                                            TExtraText::CliMasterPasswordPrompt,
                                            TExtraText::CliMasterPasswordRepeatPrompt);
        SaveVaultFile(Path_, vault, Keys_);
        return CliExitOk;
    }

    int List(TVaultText& vault, TCliContext& context) const {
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
        vault.ForEachRecord([this, &text, &flush](std::string_view site, std::string_view login,
                                                  std::string_view password) {
            AddListField(text, site);
            text += '\t';
            AddListField(text, login);
            if (!NoPasswords_) {
                text += '\t';
                AddListField(text, password);
            }
            text += '\n';
            if (text.size() >= ListPiece) {
                flush();
            }
        });
        flush();
        return CliExitOk;
    }

    int Export(TVaultText& vault, TCliContext& context) const {
        std::string text = std::string(CsvHeader) + "\r\n";
        vault.ForEachRecord(
            [&text](std::string_view site, std::string_view login, std::string_view password) {
                const std::string name = CsvField(Cp1251ToUtf8(site));
                text += name + ',' + name + ',' + CsvField(Cp1251ToUtf8(login)) + ',' +
                        CsvField(Cp1251ToUtf8(password)) + "\r\n";
            });
        WriteOutput(context.Out, text, Language_);
        WipeString(text);
        return CliExitOk;
    }

    // The record's texts in the code page, checked against what the format can carry: a record
    // it cannot carry is refused (exit 1), never stored damaged.
    TEntry Record(const std::string& site, const std::string& login, const std::string& password,
                  const std::string& where) const {
        const auto inCodePage = [this, &where](const std::string& utf8) {
            try {
                return CodePageOption(where, utf8, Language_);
            } catch (const TUsageError& error) {
                throw TWorkFailure{error.Line};
            }
        };
        TEntry entry{inCodePage(site), inCodePage(login), inCodePage(password)};
        const TRecordProblem problem = CheckRecord(entry, Keys_.RecordKey);
        if (problem != TRecordProblem::None) {
            throw TWorkFailure{where + ": " + Utf8Text(RecordProblemText(problem), Language_)};
        }
        return entry;
    }

    int Add(TVaultContent& vault, TCliContext& context) {
        std::string password;
        if (Generate_) {
            const TGenerationOutcome outcome = GenerateOne(Generation_.Request(Language_));
            if (outcome.Stop != TGenerationStop::None) {
                throw TWorkFailure{Utf8Text(
                    StopMessage(outcome.Stop).value_or(TMessageId::EnterMoreWords), Language_)};
            }
            password = Cp1251ToUtf8(outcome.Text);
        } else {
            password = Cp1251ToUtf8(ReadPassword(std::nullopt, TPasswordPurpose::Use, context,
                                                 TExtraText::CliRecordPasswordPrompt)
                                        .View());
        }
        vault.Entries.push_back(Record(*SiteText_, *LoginText_, password, "--site"));
        SaveVaultFile(Path_, vault, Keys_);
        if (Generate_ && Show_) {
            WriteOutput(context.Out, password + '\n', Language_);
        }
        WipeString(password);
        return CliExitOk;
    }

    int Remove(TVaultContent& vault, TCliContext& context) {
        const std::string site = CodePageOption("--site", *SiteText_, Language_);
        const std::optional<std::string> login =
            LoginText_ ? std::optional(CodePageOption("--login", *LoginText_, Language_))
                       : std::nullopt;
        const auto matches = [&](const TEntry& entry) {
            return entry.Site == site && (!login || entry.Login == *login);
        };
        const std::size_t removed = std::erase_if(vault.Entries, matches);
        if (removed > 0) {
            SaveVaultFile(Path_, vault, Keys_);
        }
        WriteOutput(
            context.Out,
            Utf8Text(TExtraText::CliVaultRemoved, Language_, {std::to_string(removed)}) + '\n',
            Language_);
        return CliExitOk;
    }

    int Import(TVaultContent& vault, TCliContext& context) {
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
        vault.Entries.insert(vault.Entries.end(), added.begin(), added.end());
        SaveVaultFile(Path_, vault, Keys_);
        WriteOutput(
            context.Out,
            Utf8Text(TExtraText::CliVaultImported, Language_, {std::to_string(added.size())}) +
                '\n',
            Language_);
        return CliExitOk;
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
    TVaultKeys Keys_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeVaultCommand() {
    return std::make_unique<TVaultCommand>();
}
