// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli vault: the window's account vault for scripts. The master password comes from
// standard input or is typed hidden, never from the command line; every change is one atomic
// save under the vault's writer lock, taken only once every password has been read.

#include <filesystem>
#include <map>
#include <type_traits>

#include "cli/commands.h"
#include "cli/generation_options.h"
#include "cli/json_line.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "strength/weak_password.h"
#include "vault/csv.h"
#include "vault/record_search.h"
#include "vault/vault_check.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

const std::vector<std::string> Formats = {"strong", "compatible"};
// How much of a list is converted and written at a time.
constexpr std::size_t ListPiece = 16384;
// Far beyond any export of a person's accounts, and what an import may hold in memory.
constexpr std::uint64_t CsvLargest = 256u << 20;
constexpr std::size_t CsvLongestLine = 1u << 20;

// Adds a field of `list` on one line: TAB, line feed, carriage return and backslash written as
// \t, \n, \r and \\, and every other control character as \xHH, so no byte of a field can
// end its line or move the terminal's cursor.
void AddListField(std::string& out, std::string_view utf8) {
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\t' || ch == '\n' || ch == '\r' || ch == '\\') {
            out += '\\';
            out += ch == '\t' ? 't' : ch == '\n' ? 'n' : ch == '\r' ? 'r' : '\\';
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char Digits[] = "0123456789abcdef";
            out += "\\x";
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        } else {
            out += ch;
        }
    }
}

class TVaultCommand : public TCliCommand {
public:
    std::string Name() const override { return "vault"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliVaultDescription, language);
    }

    void AddOptions(TCliOptions& options, TLanguage language) override {
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        // Without one, the action is list, as it always was.
        options.OneSubcommandAtMost();
        // Every action's vault, named before the action or after it.
        options.NamesFile(
            options.OptionalText("--vault", VaultFile_, help(TExtraText::CliVaultFileHelp)));
        const auto action = [&](const char* name, TExtraText text) -> TCliOptions& {
            return options.Subcommand(name, help(text), Chosen_[name]);
        };
        const auto site = [&](TCliOptions& of) {
            of.Require(of.OptionalText("--site", SiteText_, help(TExtraText::CliVaultSiteHelp)));
        };
        const auto login = [&](TCliOptions& of, bool required) {
            TCliOption* option =
                of.OptionalText("--login", LoginText_, help(TExtraText::CliVaultLoginHelp));
            if (required) {
                of.Require(option);
            }
        };
        const auto quiet = [&](TCliOptions& of, TExtraText text) {
            of.Flag("-q,--quiet", Quiet_, help(text));
        };
        const auto csv = [&](TCliOptions& of) {
            of.Require(of.Flag("--csv", Csv_, help(TExtraText::CliVaultCsvHelp)));
        };

        action("create", TExtraText::CliVaultCreateHelp);
        TCliOptions& list = action("list", TExtraText::CliVaultListHelp);
        list.Flag("--no-passwords", NoPasswords_, help(TExtraText::CliVaultNoPasswordsHelp));
        list.OptionalText("--search", Search_, help(TExtraText::CliVaultSearchHelp));
        const auto json = [&](TCliOptions& of, TExtraText text) {
            of.Flag("--json", Json_, help(text));
        };
        json(list, TExtraText::CliVaultJsonHelp);
        const auto id = [&](TCliOptions& of) {
            of.OptionalText("--id", IdText_, help(TExtraText::CliVaultIdHelp));
        };
        TCliOptions& show = action("show", TExtraText::CliVaultShowRecordHelp);
        site(show);
        login(show, false);
        id(show);
        json(show, TExtraText::CliShowJsonHelp);
        TCliOptions& add = action("add", TExtraText::CliVaultAddHelp);
        site(add);
        login(add, true);
        add.Flag("--replace", Replace_, help(TExtraText::CliVaultReplaceHelp));
        id(add);
        add.Flag("--generate", Generate_, help(TExtraText::CliVaultGenerateHelp));
        add.Flag("--show", Show_, help(TExtraText::CliVaultShowHelp));
        add.OptionalText("--notes", NotesText_, help(TExtraText::CliNotesHelp));
        Generation_.UseRecordDefaults();
        Generation_.Add(add, language, false);
        TCliOptions& edit = action("edit", TExtraText::CliVaultEditHelp);
        site(edit);
        login(edit, false);
        id(edit);
        edit.OptionalText("--notes", NotesText_, help(TExtraText::CliEditNotesHelp));
        edit.OptionalText("--new-site", NewSite_, help(TExtraText::CliVaultNewSiteHelp));
        edit.OptionalText("--new-login", NewLogin_, help(TExtraText::CliVaultNewLoginHelp));
        edit.Flag("--password", NewPassword_, help(TExtraText::CliVaultEditPasswordHelp));
        TCliOptions& remove = action("remove", TExtraText::CliVaultRemoveHelp);
        site(remove);
        login(remove, false);
        id(remove);
        quiet(remove, TExtraText::CliVaultRemoveQuietHelp);
        csv(action("export", TExtraText::CliVaultExportHelp));
        TCliOptions& import = action("import", TExtraText::CliVaultImportHelp);
        csv(import);
        TCliOption* file =
            import.OptionalText("csv-file", CsvFileName_, help(TExtraText::CliVaultCsvFileHelp));
        import.NamesFile(file);
        import.Require(file);
        quiet(import, TExtraText::CliVaultQuietHelp);
        TCliOptions& convert = action("convert", TExtraText::CliVaultConvertHelp);
        convert.Require(
            convert.Choice("--to", Format_, Formats, help(TExtraText::CliVaultFormatHelp)));
        convert.Flag("--drop-extras", DropExtras_, help(TExtraText::CliDropExtrasHelp));
        TCliOptions& history = action("history", TExtraText::CliHistoryHelp);
        site(history);
        login(history, false);
        id(history);
        json(history, TExtraText::CliHistoryJsonHelp);
        TCliOptions& merge = action("merge", TExtraText::CliMergeHelp);
        merge.NamesFile(
            merge.OptionalText("other", OtherFile_, help(TExtraText::CliMergeOtherHelp)));
        merge.Flag("--dry-run", DryRun_, help(TExtraText::CliMergeDryRunHelp));
        action("passwd", TExtraText::CliVaultPasswdHelp);
        json(action("check", TExtraText::CliVaultCheckHelp), TExtraText::CliCheckJsonHelp);
    }

    // Every error of the vault's file says which file, then what is wrong with it.
    int Run(TCliContext& context) override {
        try {
            return RunAction(context);
        } catch (const TVaultHeaderError& error) {
            throw TCodedFailure{Path_ + ": " + CauseOf(error, Language_), CliExitWrongPassword};
        } catch (const TVaultDamagedError& error) {
            throw TCodedFailure{Path_ + ": " + CauseOf(error, Language_), CliExitDamaged};
        } catch (const VeltraneError& error) {
            throw TWorkFailure{Path_ + ": " + CauseOf(error, Language_)};
        }
    }

private:
    int RunAction(TCliContext& context) {
        Language_ = context.Language;
        Path_ = VaultFile_ ? *VaultFile_
                           : ChooseVaultPath(context.Settings.VaultPath, ExecutableDirectory(),
                                             UserDataDirectory());
        TVaultSession session(
            Path_, {context.Settings.RecordKey, context.Settings.FileKeyPhrase},
            context.Settings.CompatibleVaults ? TVaultFormat::Compatible : TVaultFormat::Strong);
        for (const auto& [name, chosen] : Chosen_) {
            if (chosen) {
                Action_ = name;
            }
        }
        if (Action_ == "create") {
            return Create(session, context);
        }
        if (Action_ == "edit" && !NotesText_ && !NewSite_ && !NewLogin_ && !NewPassword_) {
            throw TUsageError{Utf8Text(TExtraText::CliVaultEditNothing, Language_)};
        }
        // Said before the master password is asked for, and where the tool looked: a missing
        // vault is no decryption failure.
        std::error_code ignored;
        if (std::filesystem::symlink_status(Path_, ignored).type() ==
            std::filesystem::file_type::not_found) {
            throw TWorkFailure{
                FormatText(Utf8Text(TExtraText::CliVaultMissing, Language_), {Path_})};
        }
        // Everything the command reads from its user comes before the lock, so a prompt or a
        // slow pipe never holds the vault.
        TSecretText master = ReadPassword(std::nullopt, TPasswordPurpose::UseAsTyped, context,
                                          TExtraText::CliMasterPasswordPrompt);
        std::vector<TEntry> added;
        std::vector<std::string> where;
        std::string shown;
        if (Action_ == "add") {
            added.push_back(NewRecord(context, shown));
            where.emplace_back();
        } else if (Action_ == "import") {
            added = ImportedRecords(where, context.In);
        }
        // The other copy is opened before the lock: its master password may have to be asked.
        std::optional<TVaultRecords> other;
        const TScopeExit wipeOther([&other] {
            if (other) {
                WipeEntries(other->Records);
            }
        });
        if (Action_ == "merge" && OtherFile_) {
            other = OpenOtherCopy(session, master, context);
        }
        TSecretText newPassword;
        if (Action_ == "edit" && NewPassword_) {
            newPassword = ReadPassword(std::nullopt, TPasswordPurpose::UseAsTyped, context,
                                       TExtraText::CliRecordPasswordPrompt);
        }
        TSecretText newMaster;
        if (Action_ == "passwd") {
            newMaster = ReadPassword(std::nullopt, TPasswordPurpose::NewMasterAsTyped, context,
                                     TExtraText::CliNewMasterPasswordPrompt,
                                     TExtraText::CliNewMasterPasswordRepeatPrompt);
            NotEmpty(newMaster);
            WarnIfWeak(newMaster, context);
        }
        const bool changes = Action_ != "list" && Action_ != "show" && Action_ != "export" &&
                             Action_ != "check" && Action_ != "history" &&
                             !(Action_ == "merge" && DryRun_);
        if (changes) {
            // Reading needs no lock (a save replaces the file whole, in one step); a change
            // holds it from the load to the rename.
            if (!session.HoldLock(LockWaitMs)) {
                throw TWorkFailure{Utf8Text(TExtraText::VaultInUse, Language_)};
            }
        }
        if (Action_ == "list" && !Search_) {
            if (const std::optional<int> code = ListCompatibleWhereItLies(master, context)) {
                return *code;
            }
        }
        if (!InCodePageForUse([&] { return session.LoadAndSignIn(master); })) {
            ReportError(context.Err,
                        Path_ + ": " + Utf8Text(TExtraText::CliVaultWrongPassword, Language_));
            return CliExitWrongPassword;
        }
        // Checked, and the session holds what it needs: the typed text goes now rather than
        // while a list waits on its reader. Converting makes the new master from it.
        if (Action_ != "convert") {
            master.Clear();
        }
        if (Action_ == "list") {
            return List(session, context);
        }
        if (Action_ == "show") {
            return Show(session, context);
        }
        if (Action_ == "export") {
            return Export(session, context);
        }
        if (Action_ == "check") {
            return ReportHealth(session, context);
        }
        if (Action_ == "history") {
            return History(session, context);
        }
        if (const std::optional<std::size_t> line = session.DamagedLine()) {
            // What can still be recovered by hand is never written over by a script.
            ReportError(context.Err,
                        Path_ + ": " +
                            Utf8Text(TExtraText::VaultDamaged, Language_, {std::to_string(*line)}));
            return CliExitDamaged;
        }
        if (Action_ == "remove") {
            return Remove(session, context);
        }
        if (Action_ == "merge") {
            return other ? Merge(session, *other, context) : MergeCopiesBeside(session, context);
        }
        if (Action_ == "edit") {
            return Edit(session, newPassword, context);
        }
        if (Action_ == "convert" || Action_ == "passwd") {
            const TVaultFormat to = Action_ == "passwd"       ? session.Format()
                                    : Format_ == "compatible" ? TVaultFormat::Compatible
                                                              : TVaultFormat::Strong;
            if (Action_ == "convert" && to == session.Format()) {
                return CliExitOk;
            }
            if (to == TVaultFormat::Compatible && !DropExtras_) {
                RefuseLosingExtras(session);
            }
            // Converting keeps the master password; a compatible vault's is in the code page.
            const TSecretText& password = Action_ == "passwd" ? newMaster : master;
            session.ChangeMaster(InCodePageForUse(
                [&] { return TVaultMaster::Make(password, to, session.Limits()); }));
            Save(session);
            return CliExitOk;
        }
        for (std::size_t i = 0; i < added.size(); ++i) {
            Check(session, added[i], where[i]);
        }
        if (Action_ == "add" && NotesText_ && session.Format() == TVaultFormat::Compatible) {
            WipeEntries(added);
            throw TWorkFailure{Utf8Text(TExtraText::CliCompatibleKeepsNoNotes, Language_)};
        }
        const std::size_t count = added.size();
        for (TEntry& entry : added) {
            // A second record of the same site and login would only be a puzzle later; an
            // import adds what the file holds, so its records are not looked for one by one.
            if (Action_ == "add") {
                const std::vector<std::size_t> same = Matching(session, entry.Site, entry.Login);
                if (!same.empty()) {
                    if (!Replace_) {
                        WipeEntries(added);
                        throw TWorkFailure{Utf8Text(TExtraText::CliVaultRecordExists, Language_)};
                    }
                    // Several of this site and login: one is named by --id, or none is changed.
                    const std::optional<std::size_t> row = OneRecord(session, context);
                    if (!row) {
                        WipeEntries(added);
                        return CliExitFailure;
                    }
                    std::string notes = std::move(entry.Notes);
                    session.Store(*row, std::move(entry));
                    if (NotesText_) {
                        session.SetNotes(*row, std::move(notes));
                    }
                    WipeString(notes);
                    continue;
                }
            }
            session.Add(std::move(entry));
        }
        WipeEntries(added);
        Save(session);
        if (Action_ == "import") {
            Tell(context,
                 Utf8Text(TExtraText::CliVaultImported, Language_, {std::to_string(count)}));
            if (session.Format() == TVaultFormat::Compatible && ImportedWithNotes_ > 0) {
                NotKept_.insert(NotKept_.begin(), {"notes", ImportedWithNotes_});
            }
            TellNotKept(context);
        } else if (Generate_ && Show_) {
            WriteOutput(context.Out, shown + '\n', Language_);
        }
        WipeString(shown);
        return CliExitOk;
    }

private:
    // How long a command waits for another program's save to end before it gives up.
    static constexpr int LockWaitMs = 3000;

    // The records of the site, and of the login when one is given (any login when not).
    static std::vector<std::size_t> Matching(const TVaultSession& session, const std::string& site,
                                             const std::optional<std::string>& login) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < session.Records().size(); ++i) {
            const TEntry& entry = session.Records()[i];
            if (entry.Site == site && (!login || entry.Login == *login)) {
                found.push_back(i);
            }
        }
        return found;
    }

    // A record as list and show print it: a line of fields, or with --json an object. Every
    // byte may become four (\xHH), and a buffer outgrown is wiped as it goes.
    void AddRecord(std::string& text, const TEntry& entry, bool password) const {
        AddRecord(text, entry.Site, entry.Login, entry.Password, password);
    }
    void AddRecord(std::string& text, std::string_view site, std::string_view login,
                   std::string_view password, bool withPassword) const {
        if (!Json_) {
            AddRecordLine(text, site, login, password, withPassword);
            return;
        }
        TJsonLine json;
        json.Text("site", site).Text("login", login);
        if (withPassword) {
            json.Text("password", password);
        }
        // Room for the worst escaping first, so the text never moves and leaves a copy behind.
        ReserveWiping(
            text, text.size() +
                      6 * (site.size() + login.size() + (withPassword ? password.size() : 0)) + 64);
        json.AppendTo(text);
    }

    // The fields in the code page or in UTF-8 alike: the escapes are the same bytes in both.
    static void AddRecordLine(std::string& text, std::string_view site, std::string_view login,
                              std::string_view password, bool withPassword) {
        ReserveWiping(
            text, text.size() +
                      4 * (site.size() + login.size() + (withPassword ? password.size() : 0)) + 3);
        AddListField(text, site);
        text += '\t';
        AddListField(text, login);
        if (withPassword) {
            text += '\t';
            AddListField(text, password);
        }
        text += '\n';
    }

    // The session holds the lock, so nobody can have changed the file since the load. A
    // command that changed nothing writes nothing: a sync program would carry a new file to
    // every machine.
    void Save(TVaultSession& session) const {
        if (!session.Changed()) {
            return;
        }
        const TSaveResult result = session.Save({}, 0);
        if (result.Outcome == TSaveOutcome::Failed) {
            throw *result.Error;
        }
        // The lock file was replaced underneath and another writer holds the new one.
        if (result.Outcome == TSaveOutcome::InUse) {
            throw TWorkFailure{Utf8Text(TExtraText::VaultInUse, Language_)};
        }
    }

    void NotEmpty(const TSecretText& master) const {
        // The window's create view takes no empty master password either.
        if (master.Empty()) {
            throw TUsageError{Utf8Text(TExtraText::CliVaultEmptyMaster, Language_)};
        }
    }

    // A master password outside the code page, for a vault in the compatible format, is the
    // user's mistake (exit 2), as it is for the other commands' passwords.
    template <class F>
    std::invoke_result_t<F> InCodePageForUse(F work) const {
        try {
            return work();
        } catch (const VeltraneError& error) {
            if (error.Id() == TTextId::Extra(TExtraText::PasswordNotInCodePage)) {
                throw TUsageError{Utf8Text(TExtraText::PasswordNotInCodePage, Language_)};
            }
            throw;
        }
    }

    // A master password the program's warning calls weak is said to be so; the work goes on.
    void WarnIfWeak(const TSecretText& master, TCliContext& context) const {
        if (TypedPasswordIsWeak(master.View())) {
            context.Err << Utf8Text(TExtraText::CliWeakMaster, Language_) << '\n';
        }
    }

    int Create(TVaultSession& session, TCliContext& context) {
        // Said before a master password is asked for, or called weak: there is nothing to make.
        if (session.FileExists()) {
            throw TWorkFailure{Utf8Text(TExtraText::CliVaultExists, Language_, {Path_})};
        }
        const TSecretText master = ReadPassword(std::nullopt, TPasswordPurpose::NewMasterAsTyped,
                                                context, TExtraText::CliMasterPasswordPrompt,
                                                TExtraText::CliMasterPasswordRepeatPrompt);
        NotEmpty(master);
        WarnIfWeak(master, context);
        if (!session.HoldLock(LockWaitMs)) {
            throw TWorkFailure{Utf8Text(TExtraText::VaultInUse, Language_)};
        }
        if (session.FileExists()) {
            throw TWorkFailure{Utf8Text(TExtraText::CliVaultExists, Language_, {Path_})};
        }
        session.Create(InCodePageForUse(
            [&] { return TVaultMaster::Make(master, session.NewFormat(), session.Limits()); }));
        Save(session);
        return CliExitOk;
    }

    int List(const TVaultSession& session, TCliContext& context) const {
        // Written in small pieces through one buffer: a large vault's list never sits in memory
        // whole.
        std::string text;
        text.reserve(ListPiece + 1024);
        const auto flush = [this, &text, &context] {
            WriteOutput(context.Out, text, Language_);
            WipeString(text);
        };
        const std::vector<std::size_t> shown =
            SearchRecords(session.Records(), Search_.value_or(std::string()));
        for (const std::size_t record : shown) {
            AddRecord(text, session.Records()[record], !NoPasswords_);
            if (text.size() >= ListPiece) {
                flush();
            }
        }
        flush();
        return CliExitOk;
    }

    // A compatible vault's whole list straight from its deciphered text, as its records come:
    // the session's copy of every record, made to edit them, would cost a large vault four
    // times the memory and most of the time. Nothing when the vault is not compatible.
    std::optional<int> ListCompatibleWhereItLies(TSecretText& master, TCliContext& context) const {
        // The first bytes tell the format, so a strong vault is read only once, by the session;
        // a file that cannot be read is left to it too, and its message.
        const std::optional<std::string> start = ReadVaultStart(Path_, StrongMagicSize);
        if (!start || VaultFormatOf(*start) != TVaultFormat::Compatible ||
            LooksLikeMagic(*start, StrongMagic)) {
            return std::nullopt;
        }
        std::string bytes = ReadVaultBytes(Path_);
        const TVaultText vault = TVaultText::Decipher(
            std::move(bytes), {context.Settings.RecordKey, context.Settings.FileKeyPhrase});
        if (!InCodePageForUse(
                [&] { return CompatibleMasterOpens(vault.MasterPassword(), master); })) {
            ReportError(context.Err,
                        Path_ + ": " + Utf8Text(TExtraText::CliVaultWrongPassword, Language_));
            return CliExitWrongPassword;
        }
        master.Clear();
        // Lines gather in the code page and are converted a piece at a time; an object needs
        // its texts in UTF-8 field by field.
        std::string piece;
        piece.reserve(ListPiece + 1024);
        const auto flush = [this, &piece, &context] {
            std::string utf8 = Json_ ? std::string() : Cp1251ToUtf8(piece);
            WriteOutput(context.Out, Json_ ? piece : utf8, Language_);
            WipeString(piece);
            WipeString(utf8);
        };
        vault.ForEachRecord([&](std::string_view site, std::string_view login,
                                std::string_view password) {
            if (Json_) {
                std::string utf8Password = NoPasswords_ ? std::string() : Cp1251ToUtf8(password);
                AddRecord(piece, Cp1251ToUtf8(site), Cp1251ToUtf8(login), utf8Password,
                          !NoPasswords_);
                WipeString(utf8Password);
            } else {
                AddRecordLine(piece, site, login, password, !NoPasswords_);
            }
            if (piece.size() >= ListPiece) {
                flush();
            }
        });
        flush();
        return CliExitOk;
    }

    // One line per finding, as list writes its fields, with the problem's word; nothing at all
    // for a healthy vault.
    int ReportHealth(const TVaultSession& session, TCliContext& context) const {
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
        WriteOutput(context.Out, text, Language_);
        return CliExitOk;
    }

    // The CSV through one buffer that is wiped as it grows, in pieces as list writes them, so
    // no reallocation leaves passwords behind and a large vault's file never sits in memory whole.
    int Export(const TVaultSession& session, TCliContext& context) const {
        std::string text;
        text.reserve(ListPiece + 1024);
        const TScopeExit wipe([&text] { WipeString(text); });
        AppendWiping(text, std::string(CsvHeader) + "\r\n");
        for (const TEntry& entry : session.Records()) {
            std::string fields[] = {CsvField(entry.Site), CsvField(entry.Login),
                                    CsvField(entry.Password), CsvField(entry.Notes)};
            for (const std::string* field :
                 {&fields[0], &fields[0], &fields[1], &fields[2], &fields[3]}) {
                AppendWiping(text, *field);
                AppendWiping(text, field == &fields[3] ? "\r\n" : ",");
            }
            for (std::string& field : fields) {
                WipeString(field);
            }
            if (text.size() >= ListPiece) {
                WriteOutput(context.Out, text, Language_);
                WipeString(text);
            }
        }
        WriteOutput(context.Out, text, Language_);
        return CliExitOk;
    }

    // What a refusal names first: the CSV file's line, or nothing for the command's own texts.
    static std::string Where(const std::string& where) {
        return where.empty() ? where : where + ": ";
    }

    // A record as given: its texts must be whole UTF-8, refused by position otherwise, so a
    // password's characters never reach a message.
    TEntry Record(std::string site, std::string login, std::string password, std::string notes,
                  const std::string& where) const {
        TEntry entry{std::move(site), std::move(login), std::move(password), std::move(notes)};
        if (const TRecordCheck check = CheckRecordText(entry);
            check.Problem != TRecordProblem::None) {
            Refuse(check, where);
        }
        return entry;
    }

    [[noreturn]] void Refuse(const TRecordCheck& check, const std::string& where) const {
        throw TWorkFailure{Where(where) + Cp1251ToUtf8(RecordCheckText(check).In(Language_))};
    }

    // Whether the vault's format can carry the record: one it cannot is refused (exit 1),
    // never stored damaged.
    void Check(const TVaultSession& session, const TEntry& entry, const std::string& where) const {
        const TRecordCheck check = session.CheckRecord(entry);
        if (check.Problem != TRecordProblem::None) {
            Refuse(check, where);
        }
    }

    // The record `add` makes; `shown` gets a generated password to print once it is saved.
    TEntry NewRecord(TCliContext& context, std::string& shown) const {
        std::string password;
        if (Generate_) {
            const TGenerationOutcome outcome = GenerateOne(Generation_.Request(Language_));
            // As generate says it: the options given make no password, a usage error.
            if (outcome.Stop != TGenerationStop::None) {
                throw TUsageError{Utf8Text(
                    StopMessage(outcome.Stop).value_or(TMessageId::EnterMoreWords), Language_)};
            }
            password = Cp1251ToUtf8(outcome.Text);
            shown = password;
        } else {
            password = std::string(ReadPassword(std::nullopt, TPasswordPurpose::UseAsTyped, context,
                                                TExtraText::CliRecordPasswordPrompt)
                                       .View());
        }
        return Record(*SiteText_, *LoginText_, std::move(password), NotesText_.value_or(""), "");
    }

    // Every record of the site; of a site and a login, or an identity, the one it names, and
    // none when that is several.
    int Remove(TVaultSession& session, TCliContext& context) const {
        const std::string& site = *SiteText_;
        std::size_t removed = 0;
        if (LoginText_ || IdText_) {
            const std::optional<std::size_t> row = OneRecord(session, context);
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
            throw TWorkFailure{NoSuchRecord()};
        }
        Save(session);
        Tell(context, Utf8Text(TExtraText::CliVaultRemoved, Language_, {std::to_string(removed)}));
        return CliExitOk;
    }

    // One record, its password included; when several of the site match, their sites and logins
    // go to standard error for the user to choose from.
    int Show(const TVaultSession& session, TCliContext& context) const {
        const std::optional<std::size_t> record = OneRecord(session, context);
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
            // Notes are a fourth field, escaped as the others, so a record stays one line; a
            // record without them prints as it always did.
            AddRecord(text, entry, true);
        }
        if (!Json_ && !entry.Notes.empty()) {
            text.pop_back();
            text += '\t';
            ReserveWiping(text, text.size() + 4 * entry.Notes.size() + 1);
            AddListField(text, entry.Notes);
            text += '\n';
        }
        WriteOutput(context.Out, text, Language_);
        WipeString(text);
        return CliExitOk;
    }

    // The one record of the site (and login, and identity); nothing, once the records that
    // match are on standard error for the user to choose from, when several do. Those of one
    // site and login are told apart by their last change and the start of their identity.
    std::optional<std::size_t> OneRecord(const TVaultSession& session, TCliContext& context) const {
        std::vector<std::size_t> found = Matching(session, *SiteText_, LoginText_);
        if (IdText_) {
            std::erase_if(found, [&](std::size_t row) {
                return !IdStartsWith(session.Records()[row].Id, *IdText_);
            });
            if (found.empty()) {
                throw TWorkFailure{Utf8Text(TExtraText::CliVaultNoSuchId, Language_, {*IdText_})};
            }
        }
        if (found.empty()) {
            throw TWorkFailure{NoSuchRecord()};
        }
        if (found.size() > 1) {
            const bool sameLogin = std::all_of(found.begin(), found.end(), [&](std::size_t row) {
                return session.Records()[row].Login == session.Records()[found.front()].Login;
            });
            ReportError(context.Err, Utf8Text(sameLogin ? TExtraText::CliVaultSeveralSameLogin
                                                        : TExtraText::CliVaultSeveralRecords,
                                              Language_));
            std::string text;
            for (const std::size_t row : found) {
                const TEntry& entry = session.Records()[row];
                AddListField(text, entry.Site);
                text += '\t';
                AddListField(text, entry.Login);
                if (sameLogin && HasId(entry)) {
                    text += '\t' + UtcTimeText(entry.Changed.Last()) + '\t' +
                            HexText(entry.Id).substr(0, 8);
                }
                text += '\n';
            }
            context.Err << text;
            return std::nullopt;
        }
        return found.front();
    }

    // Whether the identity's hexadecimal digits start with `prefix`, in either case; an empty
    // prefix names nothing.
    static bool IdStartsWith(const TRecordId& id, std::string_view prefix) {
        const std::string hex = HexText(id);
        if (prefix.empty() || prefix.size() > hex.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(prefix[i])) != hex[i]) {
                return false;
            }
        }
        return true;
    }

    // Changes only what the command names; a new site and login may not be another record's.
    int Edit(TVaultSession& session, const TSecretText& newPassword, TCliContext& context) const {
        const std::optional<std::size_t> row = OneRecord(session, context);
        if (!row) {
            return CliExitFailure;
        }
        if (NotesText_ && session.Format() == TVaultFormat::Compatible) {
            throw TWorkFailure{Utf8Text(TExtraText::CliCompatibleKeepsNoNotes, Language_)};
        }
        const TEntry& stored = session.Records()[*row];
        TEntry entry =
            Record(NewSite_.value_or(stored.Site), NewLogin_.value_or(stored.Login),
                   NewPassword_ ? std::string(newPassword.View()) : stored.Password, "", "");
        Check(session, entry, "");
        if (entry.Site != stored.Site || entry.Login != stored.Login) {
            const std::vector<std::size_t> same = Matching(session, entry.Site, entry.Login);
            if (!same.empty()) {
                WipeEntry(entry);
                throw TWorkFailure{Utf8Text(TExtraText::CliVaultRecordExists, Language_)};
            }
        }
        session.Store(*row, std::move(entry));
        WipeEntry(entry);
        if (NotesText_) {
            std::string notes = *NotesText_;
            if (const TRecordCheck check = CheckRecordText(TEntry{"", "", "", notes});
                check.Problem != TRecordProblem::None) {
                WipeString(notes);
                Refuse(check, "");
            }
            session.SetNotes(*row, std::move(notes));
        }
        Save(session);
        return CliExitOk;
    }

    // What a command that names no record there says: of the site, or of the site and login.
    std::string NoSuchRecord() const {
        return Utf8Text(
            LoginText_ ? TExtraText::CliVaultNoSuchRecord : TExtraText::CliVaultNoSuchSite,
            Language_);
    }

    // A record's earlier passwords, newest first: when each was replaced (UTC, ISO 8601) and
    // the password, a line each.
    int History(const TVaultSession& session, TCliContext& context) const {
        const std::optional<std::size_t> record = OneRecord(session, context);
        if (!record) {
            return CliExitFailure;
        }
        const TEntry& entry = session.Records()[*record];
        if (entry.History.empty()) {
            context.Err << Utf8Text(TExtraText::CliNoHistory, Language_, {entry.Site}) << '\n';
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
        WriteOutput(context.Out, text, Language_);
        WipeString(text);
        return CliExitOk;
    }

    // A time as 2027-01-02T10:15:00Z.
    static std::string UtcTimeText(TVaultTime ms) {
        const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
        return text;
    }

    // The other copy of `merge`, opened with the master password, or with the one asked for it
    // when that one does not open it. One that does not open, or cannot be read, fails the
    // command (exit 1) before anything is written.
    TVaultRecords OpenOtherCopy(const TVaultSession& session, const TSecretText& master,
                                TCliContext& context) {
        const std::string& name = *OtherFile_;
        try {
            if (std::optional<TVaultRecords> opened = session.OpenCopy(name, &master)) {
                return std::move(*opened);
            }
            TSecretText otherMaster;
            try {
                otherMaster = ReadPassword(std::nullopt, TPasswordPurpose::UseAsTyped, context,
                                           TExtraText::CliOtherMasterPrompt);
            } catch (const TUsageError&) {
                // No line for it: the copy's need is what the user has to learn, not how the
                // input ended.
                throw TWorkFailure{Utf8Text(TExtraText::CliCopyNeedsItsMaster, Language_, {name})};
            }
            if (std::optional<TVaultRecords> opened = session.OpenCopy(name, &otherMaster)) {
                OtherHasOwnMaster_ = true;
                return std::move(*opened);
            }
        } catch (const VeltraneError& error) {
            throw TWorkFailure{name + ": " + Cp1251ToUtf8(error.Text(Language_))};
        }
        throw TWorkFailure{Utf8Text(TExtraText::CliCopyDoesNotOpen, Language_, {name})};
    }

    // What the other copy brought, a line each: "added", "changed", "removed" or "restored",
    // the site and the login, as list writes them. Written only when it changes the vault, and
    // with --dry-run never.
    int Merge(TVaultSession& session, const TVaultRecords& other, TCliContext& context) const {
        if (session.Format() != TVaultFormat::Strong) {
            throw TWorkFailure{Utf8Text(TExtraText::CliMergeNeedsStrong, Language_)};
        }
        const TMergeReport report = session.MergeFrom(other);
        if (!DryRun_) {
            Save(session);
        }
        TellMerged(report, context);
        if (report.Empty()) {
            const bool empty = other.Records.empty() && other.Removals.empty();
            Tell(context, Utf8Text(OtherHasOwnMaster_ && empty ? TExtraText::CliMergeOtherEmpty
                                                               : TExtraText::CliMergeNothing,
                                   Language_));
        }
        return CliExitOk;
    }

    // `merge` without OTHER: the copies a sync program left beside the vault, as the window's
    // sign-in merges them; each merged one goes once the result is saved, and each one left
    // alone is named with why.
    int MergeCopiesBeside(TVaultSession& session, TCliContext& context) const {
        if (session.Format() != TVaultFormat::Strong) {
            throw TWorkFailure{Utf8Text(TExtraText::CliMergeNeedsStrong, Language_)};
        }
        const TVaultSession::TCopiesMerged merged = session.MergeConflictCopies();
        if (!DryRun_) {
            Save(session);
            TVaultSession::RemoveMergedCopies(merged.Paths);
        }
        TellMerged(merged.Report, context);
        for (const auto& [path, why] : merged.LeftAlone) {
            context.Err << Utf8Text(TExtraText::CliCopyLeftAlone, Language_,
                                    {path, Utf8Text(why, Language_)})
                        << '\n';
        }
        if (merged.Paths.empty() && merged.LeftAlone.empty()) {
            Tell(context, Utf8Text(TExtraText::CliMergeNoCopies, Language_, {Path_}));
        } else if (merged.Report.Empty() && !merged.Paths.empty()) {
            Tell(context, Utf8Text(TExtraText::CliMergeNothing, Language_));
        }
        return CliExitOk;
    }

    void TellMerged(const TMergeReport& report, TCliContext& context) const {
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
        WriteOutput(context.Out, text, Language_);
    }

    // Converting to the compatible format loses what only the strong vault keeps: refused,
    // naming the first record that has any, unless --drop-extras says so.
    void RefuseLosingExtras(const TVaultSession& session) const {
        for (const TEntry& entry : session.Records()) {
            if (!entry.Notes.empty() || !entry.History.empty()) {
                throw TWorkFailure{
                    Utf8Text(TExtraText::ConvertLosesExtras, Language_, {entry.Site, entry.Login})};
            }
        }
    }

    // What an import had no place for, on standard error whatever --quiet says: a loss is never
    // silent.
    void TellNotKept(TCliContext& context) const {
        if (NotKept_.empty()) {
            return;
        }
        std::string list;
        for (const auto& [field, count] : NotKept_) {
            list += (list.empty() ? "" : ", ") + Utf8Text(TExtraText::ImportFieldCount, Language_,
                                                          {field, std::to_string(count)});
        }
        context.Err << Utf8Text(TExtraText::ImportNotKept, Language_, {list}) << '\n';
    }

    // A count is for the person at the terminal: standard output carries only data.
    void Tell(TCliContext& context, const std::string& line) const {
        if (!Quiet_) {
            context.Err << line << '\n';
        }
    }

    // The CSV file's text, read with its bounds kept as it comes: a file that is too large is
    // refused before a byte is read, and a stream without end (a device, a pipe) once it has
    // given more than a file may hold or a line longer than a row may be. "-" is standard input,
    // after the master password's line.
    std::string CsvText(std::istream& in) const {
        const std::string& name = *CsvFileName_;
        const bool fromInput = name == "-";
        TFile file;
        if (!fromInput && !file.OpenStream(name)) {
            throw TWorkFailure{
                Cp1251ToUtf8(FileUnreadableText(name, file.Problem()).In(Language_))};
        }
        const auto next = [&](std::string& block) -> std::optional<std::size_t> {
            if (!fromInput) {
                return file.ReadNext(block.data(), block.size());
            }
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            if (in.bad()) {
                throw TWorkFailure{Utf8Text(TExtraText::StandardInputReadFailed, Language_)};
            }
            return static_cast<std::size_t>(in.gcount());
        };
        const auto tooLarge = [&] {
            return TWorkFailure{Utf8Text(TExtraText::CliCsvTooLarge, Language_, {name})};
        };
        const std::optional<std::uint64_t> size = fromInput ? std::nullopt : file.RegularFileSize();
        if (size && *size > CsvLargest) {
            throw tooLarge();
        }
        // Both hold passwords: wiped as they grow, and when they go unless the text is returned.
        std::string text;
        std::string block(65536, '\0');
        bool read = false;
        const TScopeExit wipe([&] {
            WipeString(block);
            if (!read) {
                WipeString(text);
            }
        });
        text.reserve(size ? static_cast<std::size_t>(*size) : block.size());
        std::size_t lineStart = 0;
        int line = 1;
        while (true) {
            const std::optional<std::size_t> got = next(block);
            if (!got) {
                throw TWorkFailure{
                    Cp1251ToUtf8(FileUnreadableText(name, file.Problem()).In(Language_))};
            }
            if (*got == 0) {
                break;
            }
            if (text.size() + *got > CsvLargest) {
                throw tooLarge();
            }
            const std::size_t from = text.size();
            AppendWiping(text, std::string_view(block.data(), *got));
            for (std::size_t i = from; i < text.size(); ++i) {
                const char ch = text[i];
                if (ch == '\r' || ch == '\n') {
                    // CR LF is one line end, as the reader takes it.
                    line += ch == '\r' || i == 0 || text[i - 1] != '\r' ? 1 : 0;
                    lineStart = i + 1;
                }
            }
            if (text.size() - lineStart > CsvLongestLine) {
                throw TWorkFailure{Utf8Text(TExtraText::CliCsvLineTooLong, Language_,
                                            {name, std::to_string(line)})};
            }
        }
        read = true;
        return text;
    }

    // The records of the CSV file, and for each where it stands in the file.
    std::vector<TEntry> ImportedRecords(std::vector<std::string>& where, std::istream& in) {
        std::string text = CsvText(in);
        int openQuoteLine = 0;
        std::optional<std::vector<TCsvRow>> parsed = ParseCsv(text, openQuoteLine);
        WipeString(text);
        // The rows' fields hold the passwords until the records have taken them.
        const TScopeExit wipe([&parsed] {
            if (parsed) {
                for (TCsvRow& row : *parsed) {
                    for (std::string& field : row.Fields) {
                        WipeString(field);
                    }
                }
            }
        });
        if (!parsed) {
            throw TWorkFailure{Utf8Text(TExtraText::CliCsvBadRow, Language_,
                                        {*CsvFileName_, std::to_string(openQuoteLine),
                                         Utf8Text(TExtraText::CliCsvOpenQuote, Language_)})};
        }
        std::vector<TCsvRow>& rows = *parsed;
        std::vector<TEntry> added;
        if (rows.empty()) {
            return added;
        }
        const std::vector<std::string>& header = rows.front().Fields;
        const std::optional<TCsvColumns> columns = KnownColumns(header);
        if (!columns) {
            // A row of data is never quoted: it may hold a password.
            const std::optional<std::string> names = HeaderNames(header);
            throw TWorkFailure{
                names
                    ? Utf8Text(TExtraText::CliCsvUnknownHeader, Language_, {*CsvFileName_, *names})
                    : Utf8Text(TExtraText::CliCsvNoHeader, Language_, {*CsvFileName_})};
        }
        std::vector<std::size_t> unkept(columns->Unkept.size());
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const TCsvRow& row = rows[r];
            const std::string line = Utf8Text(TExtraText::CliCsvBadRow, Language_,
                                              {*CsvFileName_, std::to_string(row.Line), ""});
            if (row.Fields.size() != header.size()) {
                throw TWorkFailure{line + Utf8Text(TExtraText::CliCsvColumns, Language_)};
            }
            const auto field = [&row](const std::optional<std::size_t>& column) {
                return column ? row.Fields[*column] : std::string();
            };
            // The site is what the list's menu opens: the address where the row has one.
            std::string site = field(columns->Url);
            if (site.empty()) {
                site = field(columns->Name);
            }
            where.push_back(line.substr(0, line.size() - 2));
            TEntry entry = Record(std::move(site), field(columns->Login), field(columns->Password),
                                  field(columns->Notes), where.back());
            ImportedWithNotes_ += entry.Notes.empty() ? 0u : 1u;
            AppendRecordTo(added, std::move(entry));
            for (std::size_t i = 0; i < columns->Unkept.size(); ++i) {
                const std::size_t column = columns->Unkept[i];
                unkept[i] += CarriesSomething(header[column], row.Fields[column]) ? 1u : 0u;
            }
        }
        for (std::size_t i = 0; i < columns->Unkept.size(); ++i) {
            if (unkept[i] > 0) {
                NotKept_.emplace_back(header[columns->Unkept[i]], unkept[i]);
            }
        }
        return added;
    }

    TLanguage Language_ = TLanguage::English;
    std::map<std::string, bool> Chosen_;  // which action the user gave
    std::string Action_ = "list";
    std::optional<std::string> CsvFileName_;
    std::optional<std::string> VaultFile_;
    std::optional<std::string> SiteText_;
    std::optional<std::string> LoginText_;
    bool NoPasswords_ = false;
    bool Csv_ = false;
    bool Generate_ = false;
    bool Show_ = false;
    bool Quiet_ = false;
    bool Json_ = false;
    bool Replace_ = false;
    bool DropExtras_ = false;
    std::optional<std::string> NotesText_;
    std::optional<std::string> OtherFile_;
    bool DryRun_ = false;
    bool OtherHasOwnMaster_ = false;  // merge's other copy opened with a master of its own
    std::optional<std::string> IdText_;
    std::optional<std::string> NewSite_;
    std::optional<std::string> NewLogin_;
    bool NewPassword_ = false;
    // What an import read: which records had notes, and how many had something in each column
    // the vault has no place for.
    std::size_t ImportedWithNotes_ = 0;
    std::vector<std::pair<std::string, std::size_t>> NotKept_;
    std::optional<std::string> Search_;
    std::string Format_ = "strong";
    TGenerationOptions Generation_;
    std::string Path_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeVaultCommand() {
    return std::make_unique<TVaultCommand>();
}
