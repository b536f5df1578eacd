// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/accounts/record_extras.h"

#include <QDateTime>

#include <filesystem>

#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/services/clipboard.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "platform/program_title.h"
#include "vault/vault_check.h"

namespace {

// How the report words a problem.
TExtraText ProblemText(TPasswordProblem problem) {
    switch (problem) {
        case TPasswordProblem::Empty:
            return TExtraText::PasswordEmptyFinding;
        case TPasswordProblem::Common:
            return TExtraText::PasswordCommonFinding;
        case TPasswordProblem::Reused:
            return TExtraText::PasswordReusedFinding;
        case TPasswordProblem::Weak:
            break;
    }
    return TExtraText::PasswordWeakFinding;
}

std::string Utf8Extra(TExtraText id) {
    return Cp1251ToUtf8(ExtraText(id, MessageLanguage()));
}

}  // namespace

std::string TRecordExtras::ColumnCaption(int column) const {
    return List_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

void TRecordExtras::EditNotes(std::size_t record) {
    const TEntry& entry = List_.Entries()[record];
    const std::string title = FormatText(Utf8Extra(TExtraText::NotesTitle), {entry.Site});
    std::optional<std::string> notes = Services_.Dialog->EditNotes(title, entry.Notes);
    if (notes) {
        List_.SetNotes(record, std::move(*notes));
    }
}

void TRecordExtras::ShowHistory(std::size_t record) {
    const TEntry& entry = List_.Entries()[record];
    const TLanguage language = MessageLanguage();
    const std::string title = FormatText(Utf8Extra(TExtraText::PasswordHistoryTitle), {entry.Site});
    if (entry.History.empty()) {
        Services_.Dialog->Inform(ExtraText(TExtraText::PasswordHistoryEmpty, language),
                                 Utf8ToCp1251ForDisplay(title));
        return;
    }
    TPasswordHistoryView view{title,
                              {Utf8Extra(TExtraText::PasswordHistoryReplacedColumn),
                               ColumnCaption(TAccountsListModel::PasswordColumn)},
                              {},
                              Utf8Extra(TExtraText::PasswordHistoryCopy),
                              // The password of the record as it is when the copy is asked for.
                              [this, record](std::size_t past) {
                                  const std::vector<TPastPassword>& history =
                                      List_.Entries().at(record).History;
                                  if (past < history.size()) {
                                      QString text = QString::fromStdString(history[past].Password);
                                      Clipboard_.Copy(text, TCopyOrigin::Vault);
                                      WipeSharedText(text);
                                  }
                              }};
    const TScopeExit wipe([&view] {
        for (std::vector<std::string>& cells : view.Rows) {
            WipeString(cells.back());
        }
    });
    for (const TPastPassword& past : entry.History) {
        view.Rows.push_back({QDateTime::fromMSecsSinceEpoch(past.ReplacedAt)
                                 .toLocalTime()
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                 .toStdString(),
                             List_.PasswordsShown()
                                 ? past.Password
                                 : TAccountsListModel::PasswordMark().toStdString()});
    }
    Services_.Dialog->ShowPasswordHistory(view);
}

void TRecordExtras::CheckPasswords(
    const std::function<void(const std::function<void()>&)>& offThread) {
    std::vector<TPasswordFinding> findings;
    offThread([&findings, &records = List_.Entries()] { findings = ::CheckPasswords(records); });
    const TLanguage language = MessageLanguage();
    if (findings.empty()) {
        Services_.Dialog->Inform(ExtraText(TExtraText::CheckPasswordsHealthy, language),
                                 ExtraText(TExtraText::CheckPasswordsTitle, language));
        return;
    }
    TReport report{
        Utf8Extra(TExtraText::CheckPasswordsTitle),
        Utf8Extra(TExtraText::CheckPasswordsHeading),
        {ColumnCaption(0), ColumnCaption(1), Utf8Extra(TExtraText::CheckPasswordsProblemColumn)},
        {}};
    for (const TPasswordFinding& finding : findings) {
        const TEntry& entry = List_.Entries()[finding.Record];
        report.Rows.push_back({entry.Site, entry.Login, Utf8Extra(ProblemText(finding.Problem))});
    }
    Services_.Dialog->ShowReport(report);
}

void TRecordExtras::TellMerged(TExtraText heading, const TMergeReport& report) {
    TReport shown{Cp1251ToUtf8(ProgramTitle),
                  Utf8Extra(heading),
                  {Utf8Extra(TExtraText::MergeWhatColumn), ColumnCaption(0), ColumnCaption(1)},
                  {}};
    for (const auto& [word, names] : {std::pair{TExtraText::MergeAddedWord, &report.Added},
                                      std::pair{TExtraText::MergeChangedWord, &report.Changed},
                                      std::pair{TExtraText::MergeRemovedWord, &report.Removed},
                                      std::pair{TExtraText::MergeRestoredWord, &report.Restored}}) {
        for (const TRecordName& name : *names) {
            shown.Rows.push_back({Utf8Extra(word), name.Site, name.Login});
        }
    }
    Services_.Dialog->ShowReport(shown);
}

void TRecordExtras::TellCopiesLeftAlone(
    const std::vector<std::pair<std::string, TExtraText>>& copies) {
    TReport shown{Cp1251ToUtf8(ProgramTitle),
                  Utf8Extra(TExtraText::CopiesLeftAloneHeading),
                  {Utf8Extra(TExtraText::CopyFileColumn), Utf8Extra(TExtraText::CopyWhyColumn)},
                  {}};
    for (const auto& [path, why] : copies) {
        // Once a run: a copy left alone stays so until the user deals with it. The vault's
        // own folder: the name says which.
        if (CopiesTold_.insert(path).second) {
            shown.Rows.push_back({std::filesystem::path(path).filename().string(), Utf8Extra(why)});
        }
    }
    if (!shown.Rows.empty()) {
        Services_.Dialog->ShowReport(shown);
    }
}
