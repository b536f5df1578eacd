// SPDX-License-Identifier: GPL-3.0-or-later
// vault export and vault import: the records as CSV, and the records of a CSV export added.

#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "platform/files.h"
#include "vault/csv.h"

namespace {

// Far beyond any export of a person's accounts, and what an import may hold in memory.
constexpr std::uint64_t CsvLargest = 256u << 20;
constexpr std::size_t CsvLongestLine = 1u << 20;

class TExportAction final : public TVaultAction {
public:
    const char* Name() const override { return "export"; }
    TExtraText Help() const override { return TExtraText::CliVaultExportHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Require(
            options.Flag("--csv", Csv_, Utf8Text(TExtraText::CliVaultCsvHelp, language)));
    }
    bool Changes() const override { return false; }

    // The CSV through one buffer that is wiped as it grows, in pieces as list writes them, so
    // no reallocation leaves passwords behind and a large vault's file never sits in memory
    // whole.
    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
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
                WriteOutput(run.Context.Out, text, run.Language);
                WipeString(text);
            }
        }
        WriteOutput(run.Context.Out, text, run.Language);
        return CliExitOk;
    }

private:
    bool Csv_ = false;
};

class TImportAction final : public TVaultAction {
public:
    const char* Name() const override { return "import"; }
    TExtraText Help() const override { return TExtraText::CliVaultImportHelp; }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        const auto help = [language](TExtraText id) { return Utf8Text(id, language); };
        options.Require(options.Flag("--csv", Csv_, help(TExtraText::CliVaultCsvHelp)));
        TCliOption* file =
            options.OptionalText("csv-file", FileName_, help(TExtraText::CliVaultCsvFileHelp));
        options.NamesFile(file);
        options.Require(file);
        options.Flag("-q,--quiet", Quiet_, help(TExtraText::CliVaultQuietHelp));
    }
    bool Changes() const override { return true; }

    // The records' texts go with the action, whatever ended the command.
    ~TImportAction() override { WipeEntries(Added_); }

    void ReadInputs(const TVaultSession&, const TSecretText&, TVaultRun& run) override {
        Added_ = Records(run);
    }

    // An import adds what the file holds: its records are not looked for one by one.
    int Run(TVaultSession& session, TSecretText&, TVaultRun& run) override {
        for (std::size_t i = 0; i < Added_.size(); ++i) {
            CheckFitsVault(session, Added_[i], Where_[i], run);
        }
        const std::size_t count = Added_.size();
        for (TEntry& entry : Added_) {
            session.Add(std::move(entry));
        }
        WipeEntries(Added_);
        run.Save(session);
        run.Tell(run.Text(TExtraText::CliVaultImported, {std::to_string(count)}), Quiet_);
        if (session.Format() == TVaultFormat::Compatible && WithNotes_ > 0) {
            NotKept_.insert(NotKept_.begin(), {"notes", WithNotes_});
        }
        TellNotKept(run);
        return CliExitOk;
    }

private:
    // What an import had no place for, on standard error whatever --quiet says: a loss is never
    // silent.
    void TellNotKept(const TVaultRun& run) const {
        if (NotKept_.empty()) {
            return;
        }
        std::string list;
        for (const auto& [field, count] : NotKept_) {
            list += (list.empty() ? "" : ", ") +
                    run.Text(TExtraText::ImportFieldCount, {field, std::to_string(count)});
        }
        run.Context.Err << run.Text(TExtraText::ImportNotKept, {list}) << '\n';
    }

    std::string Text(std::istream& in, const TVaultRun& run) const;
    std::vector<TEntry> Records(const TVaultRun& run);
    TEntry RowRecord(const TCsvRow& row, const std::vector<std::string>& header,
                     const TCsvColumns& columns, const TVaultRun& run);

    bool Csv_ = false;
    bool Quiet_ = false;
    std::optional<std::string> FileName_;
    std::vector<TEntry> Added_;
    std::vector<std::string> Where_;  // where each record stands in the file
    // Which records had notes, and how many had something in each column the vault has no
    // place for.
    std::size_t WithNotes_ = 0;
    std::vector<std::pair<std::string, std::size_t>> NotKept_;
};

// The CSV file, or standard input for "-" (after the master password's line), a block at a
// time.
class TCsvSource {
public:
    TCsvSource(const std::string& name, std::istream& in, const TVaultRun& run)
        : Name_(name), FromInput_(name == "-"), In_(in), Run_(run) {
        if (!FromInput_ && !File_.OpenStream(name)) {
            throw Unreadable();
        }
    }
    // The file's size, when it is a regular file.
    std::optional<std::uint64_t> Size() {
        return FromInput_ ? std::nullopt : File_.RegularFileSize();
    }
    // The next block's length, 0 at the end.
    std::size_t Next(std::string& block) {
        if (!FromInput_) {
            const std::optional<std::size_t> got = File_.ReadNext(block.data(), block.size());
            if (!got) {
                throw Unreadable();
            }
            return *got;
        }
        In_.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (In_.bad()) {
            throw TWorkFailure{Run_.Text(TExtraText::StandardInputReadFailed)};
        }
        return static_cast<std::size_t>(In_.gcount());
    }

private:
    TWorkFailure Unreadable() const {
        return TWorkFailure{
            Cp1251ToUtf8(FileUnreadableText(Name_, File_.Problem()).In(Run_.Language))};
    }

    const std::string& Name_;
    const bool FromInput_;
    std::istream& In_;
    const TVaultRun& Run_;
    TFile File_;
};

// Where the last line of a growing text starts, and its number: CR LF is one line end, as the
// reader takes it.
struct TLineCount {
    std::size_t Start = 0;
    int Line = 1;
    void Count(const std::string& text, std::size_t from) {
        for (std::size_t i = from; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch == '\r' || ch == '\n') {
                Line += ch == '\r' || i == 0 || text[i - 1] != '\r' ? 1 : 0;
                Start = i + 1;
            }
        }
    }
};

// The CSV file's text, read with its bounds kept as it comes: a file that is too large is
// refused before a byte is read, and a stream without end (a device, a pipe) once it has
// given more than a file may hold or a line longer than a row may be.
std::string TImportAction::Text(std::istream& in, const TVaultRun& run) const {
    const std::string& name = *FileName_;
    TCsvSource source(name, in, run);
    const auto tooLarge = [&] {
        return TWorkFailure{run.Text(TExtraText::CliCsvTooLarge, {name})};
    };
    const std::optional<std::uint64_t> size = source.Size();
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
    TLineCount lines;
    while (const std::size_t got = source.Next(block)) {
        if (text.size() + got > CsvLargest) {
            throw tooLarge();
        }
        const std::size_t from = text.size();
        AppendWiping(text, std::string_view(block.data(), got));
        lines.Count(text, from);
        if (text.size() - lines.Start > CsvLongestLine) {
            throw TWorkFailure{
                run.Text(TExtraText::CliCsvLineTooLong, {name, std::to_string(lines.Line)})};
        }
    }
    read = true;
    return text;
}

// The record of one row of data, and where it stands in the file.
TEntry TImportAction::RowRecord(const TCsvRow& row, const std::vector<std::string>& header,
                                const TCsvColumns& columns, const TVaultRun& run) {
    const std::string line =
        run.Text(TExtraText::CliCsvBadRow, {*FileName_, std::to_string(row.Line), ""});
    if (row.Fields.size() != header.size()) {
        throw TWorkFailure{line + run.Text(TExtraText::CliCsvColumns)};
    }
    const auto field = [&row](const std::optional<std::size_t>& column) {
        return column ? row.Fields[*column] : std::string();
    };
    // The site is what the list's menu opens: the address where the row has one.
    std::string site = field(columns.Url);
    if (site.empty()) {
        site = field(columns.Name);
    }
    Where_.push_back(line.substr(0, line.size() - 2));
    TEntry entry = CheckedRecord(std::move(site), field(columns.Login), field(columns.Password),
                                 field(columns.Notes), Where_.back(), run);
    WithNotes_ += entry.Notes.empty() ? 0u : 1u;
    return entry;
}

// The records of the CSV file, and for each where it stands in the file.
std::vector<TEntry> TImportAction::Records(const TVaultRun& run) {
    std::string text = Text(run.Context.In, run);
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
        throw TWorkFailure{run.Text(
            TExtraText::CliCsvBadRow,
            {*FileName_, std::to_string(openQuoteLine), run.Text(TExtraText::CliCsvOpenQuote)})};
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
        throw TWorkFailure{names ? run.Text(TExtraText::CliCsvUnknownHeader, {*FileName_, *names})
                                 : run.Text(TExtraText::CliCsvNoHeader, {*FileName_})};
    }
    std::vector<std::size_t> unkept(columns->Unkept.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        AppendRecordTo(added, RowRecord(rows[r], header, *columns, run));
        for (std::size_t i = 0; i < columns->Unkept.size(); ++i) {
            const std::size_t column = columns->Unkept[i];
            unkept[i] += CarriesSomething(header[column], rows[r].Fields[column]) ? 1u : 0u;
        }
    }
    for (std::size_t i = 0; i < columns->Unkept.size(); ++i) {
        if (unkept[i] > 0) {
            NotKept_.emplace_back(header[columns->Unkept[i]], unkept[i]);
        }
    }
    return added;
}

}  // namespace

std::unique_ptr<TVaultAction> MakeExportAction() {
    return std::make_unique<TExportAction>();
}

std::unique_ptr<TVaultAction> MakeImportAction() {
    return std::make_unique<TImportAction>();
}
