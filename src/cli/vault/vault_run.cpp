// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <ctime>

#include "cli/json_line.h"
#include "cli/password_input.h"
#include "cli/vault/vault_action.h"
#include "cli/vault/vault_output.h"
#include "core/text_encoding.h"
#include "strength/weak_password.h"

// Carries the steps the vault actions share: reading passwords, saving, resolving the user's
// options to one record, and printing records with their control characters escaped. Options fill
// a record choice, which is matched against the session's records to give a row; the action
// changes that row and then saves, while the writer lock is held. Failures leave as exceptions,
// except an ambiguous choice, which is listed on standard error and returned as no row. Output
// that may hold passwords gets its room before any text is added.
TSecretText TVaultRun::ReadSecret(TExtraText prompt) const {
    return ReadPassword(std::nullopt, TPasswordPurpose::UseAsTyped, Context, prompt);
}

TSecretText TVaultRun::ReadNewMaster(TExtraText prompt, TExtraText repeat) const {
    TSecretText master =
        ReadPassword(std::nullopt, TPasswordPurpose::NewMasterAsTyped, Context, prompt, repeat);
    // The window's create view takes no empty master password either.
    if (master.Empty()) {
        // An empty password is refused as a usage error before the strength test, so the weak
        // warning is given only for a password that will be returned.
        throw TUsageError{Text(TExtraText::CliVaultEmptyMaster)};
    }
    // Called weak when the program's warning would call it so; the work goes on.
    if (TypedPasswordIsWeak(master.View())) {
        Context.Err << Text(TExtraText::CliWeakMaster) << '\n';
    }
    return master;
}

// The caller must hold the writer lock and have made its changes in the session already. Returning
// normally means that nothing had changed or that the save neither failed nor found the vault in
// use.
void TVaultRun::Save(TVaultSession& session) const {
    if (!session.Changed()) {
        return;
    }
    // The session holds the lock, so nobody can have changed the file since the load.
    const TSaveResult result = session.Save({}, 0);
    if (result.Outcome == TSaveOutcome::Failed) {
        // The session's own error is rethrown, so the cause of the failed write reaches the
        // command, which puts the path before it.
        throw *result.Error;
    }
    // The lock file was replaced underneath and another writer holds the new one.
    if (result.Outcome == TSaveOutcome::InUse) {
        throw TWorkFailure{Path + ": " + Text(TExtraText::VaultInUse)};
    }
}

void TVaultRun::Tell(const std::string& line, bool quiet) const {
    if (!quiet) {
        Context.Err << line << '\n';
    }
}

void TRecordChoice::AddTo(TCliOptions& options, TLanguage language, bool loginRequired,
                          bool withId) {
    // One and the remove action dereference Site without testing it, so the option has to be
    // required here.
    options.Require(
        options.OptionalText("--site", Site, Utf8Text(TExtraText::CliVaultSiteHelp, language)));
    TCliOption* login =
        options.OptionalText("--login", Login, Utf8Text(TExtraText::CliVaultLoginHelp, language));
    if (loginRequired) {
        options.Require(login);
    }
    if (withId) {
        AddId(options, language);
    }
}

void TRecordChoice::AddId(TCliOptions& options, TLanguage language) {
    options.OptionalText("--id", Id, Utf8Text(TExtraText::CliVaultIdHelp, language));
}

// The results are positions in session.Records(), in ascending order, and stand for the same
// records only until that list changes. Site and login are compared exactly, case included.
std::vector<std::size_t> TRecordChoice::Matching(const TVaultSession& session,
                                                 const std::string& site,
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

namespace {

// Whether the identity's hexadecimal digits start with `prefix`, in either case; an empty
// prefix names nothing.
bool IdStartsWith(const TRecordId& id, std::string_view prefix) {
    const std::string hex = HexText(id);
    if (prefix.empty() || prefix.size() > hex.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the prefix is lowered, so the match relies on HexText giving lower-case digits:
        // "A3" finds an identity that begins "a3". The cast matters because tolower is undefined
        // for negative char values.
        if (std::tolower(static_cast<unsigned char>(prefix[i])) != hex[i]) {
            return false;
        }
    }
    return true;
}

// The records that match, on standard error for the user to choose from. Those of one site
// and login are told apart by their last change and the start of their identity.
void ListChoices(const TVaultSession& session, const std::vector<std::size_t>& found,
                 const TVaultRun& run) {
    // Expects at least one row, since the first is the one the others are compared with.
    const bool sameLogin = std::all_of(found.begin(), found.end(), [&](std::size_t row) {
        return session.Records()[row].Login == session.Records()[found.front()].Login;
    });
    ReportError(run.Context.Err, run.Text(sameLogin ? TExtraText::CliVaultSeveralSameLogin
                                                    : TExtraText::CliVaultSeveralRecords));
    std::string text;
    for (const std::size_t row : found) {
        const TEntry& entry = session.Records()[row];
        AddListField(text, entry.Site);
        text += '\t';
        AddListField(text, entry.Login);
        if (sameLogin && HasId(entry)) {
            // Eight digits are enough to show the identity's start, and can be given back as --id
            // because that option takes a prefix.
            text +=
                '\t' + UtcTimeText(entry.Changed.Last()) + '\t' + HexText(entry.Id).substr(0, 8);
        }
        text += '\n';
    }
    run.Context.Err << text;
}

}  // namespace

std::optional<std::size_t> TRecordChoice::One(const TVaultSession& session,
                                              const TVaultRun& run) const {
    std::vector<std::size_t> found = Matching(session, *Site, Login);
    if (Id) {
        // The identity only narrows the rows already matched by site and login. When it leaves
        // none, the message names the identity, even if the site itself had no record.
        std::erase_if(
            found, [&](std::size_t row) { return !IdStartsWith(session.Records()[row].Id, *Id); });
        if (found.empty()) {
            throw TWorkFailure{run.Text(TExtraText::CliVaultNoSuchId, {*Id})};
        }
    }
    if (found.empty()) {
        throw TWorkFailure{NoSuchRecord(run)};
    }
    if (found.size() > 1) {
        ListChoices(session, found, run);
        // No row is returned rather than a guess, so a caller such as remove can stop before it
        // changes anything.
        return std::nullopt;
    }
    return found.front();
}

std::string TRecordChoice::NoSuchRecord(const TVaultRun& run) const {
    return run.Text(Login ? TExtraText::CliVaultNoSuchRecord : TExtraText::CliVaultNoSuchSite);
}

void AddListField(std::string& out, std::string_view utf8) {
    for (const char ch : utf8) {
        // Unsigned, so bytes from 0x80 up, which UTF-8 and the code page use for letters, are not
        // taken for control characters where char is signed.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\t' || ch == '\n' || ch == '\r' || ch == '\\') {
            out += '\\';
            out += ch == '\t' ? 't' : ch == '\n' ? 'n' : ch == '\r' ? 'r' : '\\';
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char Digits[] = "0123456789abcdef";
            out += "\\x";
            // The high half of the byte comes first, then the low: 0x1b gives digits 1 and b,
            // written \x1b.
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        } else {
            out += ch;
        }
    }
}

void AddRecordLine(std::string& text, std::string_view site, std::string_view login,
                   std::string_view password, bool withPassword) {
    // The 3 covers two TABs and the line feed. Fields of 3, 2 and 5 bytes reserve 4 * 10 + 3 = 43
    // bytes beyond the present text.
    ReserveWiping(
        text,
        text.size() + 4 * (site.size() + login.size() + (withPassword ? password.size() : 0)) + 3);
    AddListField(text, site);
    text += '\t';
    AddListField(text, login);
    if (withPassword) {
        text += '\t';
        AddListField(text, password);
    }
    text += '\n';
}

void AddRecordText(std::string& text, std::string_view site, std::string_view login,
                   std::string_view password, bool withPassword, bool json) {
    if (!json) {
        AddRecordLine(text, site, login, password, withPassword);
        return;
    }
    TJsonLine line;
    line.Text("site", site).Text("login", login);
    if (withPassword) {
        line.Text("password", password);
    }
    ReserveWiping(
        text,
        text.size() + 6 * (site.size() + login.size() + (withPassword ? password.size() : 0)) + 64);
    line.AppendTo(text);
}

std::string UtcTimeText(TVaultTime ms) {
    // Whole seconds only: 1500 ms becomes 1, printed as 1970-01-01T00:00:01Z.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void RefuseRecord(const TRecordCheck& check, const std::string& where, const TVaultRun& run) {
    // The check's text comes in the code page and is converted to UTF-8 to match the rest of the
    // message. An empty place adds no colon.
    throw TWorkFailure{(where.empty() ? where : where + ": ") +
                       Cp1251ToUtf8(RecordCheckText(check).In(run.Language))};
}

TEntry CheckedRecord(std::string site, std::string login, std::string password, std::string notes,
                     const std::string& where, const TVaultRun& run) {
    TEntry entry{std::move(site), std::move(login), std::move(password), std::move(notes)};
    if (const TRecordCheck check = CheckRecordText(entry); check.Problem != TRecordProblem::None) {
        RefuseRecord(check, where, run);
    }
    return entry;
}

void CheckFitsVault(const TVaultSession& session, const TEntry& entry, const std::string& where,
                    const TVaultRun& run) {
    // The session is asked because the answer depends on its vault's format; CheckedRecord tests
    // the texts alone and needs no session.
    const TRecordCheck check = session.CheckRecord(entry);
    if (check.Problem != TRecordProblem::None) {
        RefuseRecord(check, where, run);
    }
}
