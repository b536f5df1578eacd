// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The accounts list's model: the session's records, one row each, or while a search is on the
// matching ones only, in the vault's order. Passwords show as a mark unless asked for. Every cell's
// text, picture and background comes from the page's handlers of the list's events when the list
// paints it.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/widgets.h"
#include "vault/record_search.h"
#include "vault/vault_session.h"

// What the list asks of the page: the handlers of its cells, which keep their names and stay
// the page's.
class TAccountsCells {
public:
    virtual QString VirtualStringTree1GetText(int row, int column) const = 0;
    virtual int VirtualStringTree1GetImageIndex(int column) const = 0;
    virtual std::optional<QColor> VirtualStringTree1BeforeItemErase(int row) const = 0;
    // An edited cell's text; true when it was stored.
    virtual bool VirtualStringTree1NewText(int row, int column, const QString& text) = 0;

protected:
    ~TAccountsCells() = default;
};

class TAccountsListModel : public QAbstractTableModel {
public:
    // The list's columns: site, login, password.
    static constexpr int ColumnCount = 3;
    static constexpr int PasswordColumn = 2;
    // What a hidden password shows: eight bullets, whatever its length.
    static QString PasswordMark() { return QString(8, QChar(0x2022)); }

    // `runHandler` runs an edit's handler, as every handler of the window runs.
    TAccountsListModel(TAccountsCells& cells, TVaultSession& vault, THandlerRunner runHandler,
                       QObject* parent);

    const std::vector<TEntry>& Entries() const { return Vault_.Records(); }
    // The record a row shows.
    std::size_t Record(int row) const;
    const TEntry& Entry(int row) const { return Entries()[Record(row)]; }
    // The row that shows a record, or -1 when the search leaves it out.
    int RowOf(std::size_t record) const;
    bool Searching() const { return !Needle_.empty(); }

    // Shows only the records whose site or login holds the text, whatever the case of its
    // Latin and Cyrillic letters; an empty text shows every record. The list is reset only when
    // the rows it shows change.
    void Search(const QString& text);
    // The session reads its file; the list shows what it then holds, or what it held before
    // when the read failed.
    void Load(const TCipherProgress& progress);
    // The records a strong vault's sign-in reads take the place of none.
    bool SignIn(TSignInCheck check);
    // The session locks: every record, the search and its index are forgotten, wiped.
    void Lock();
    // The password column shows each password, or a mark in its place (nothing for an empty
    // one); the text edited in place is the password itself either way.
    void ShowPasswords(bool shown);
    bool PasswordsShown() const { return PasswordsShown_; }
    // Another copy of the vault merged into the session's records (TVaultSession's merges of
    // the same names): the list shows them anew, the search still on.
    std::optional<TMergeReport> MergeChangedFile();
    TVaultSession::TCopiesMerged MergeConflictCopies();
    // A new last record; a search shows it only if it matches.
    void Append(TEntry entry);
    void Remove(int row);
    // An edited record stays in view until the search changes, even if it no longer matches.
    void Store(int row, TEntry entry);
    // A record's notes, which the list does not show.
    void SetNotes(std::size_t record, std::string notes) {
        Vault_.SetNotes(record, std::move(notes));
    }
    void SetHeaders(QStringList headers);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The pictures are made once; the list asks for one with every cell it paints.
    const QIcon& Icon(int image) const;
    // Should the records ever change behind the list's back, they are folded anew.
    void KeepFoldedInStep();
    // The records read anew: folded again, and the search looks through all of them.
    void Refold();

    TAccountsCells& Cells_;
    TVaultSession& Vault_;
    THandlerRunner RunHandler_;
    QStringList Headers_;
    mutable QHash<int, QIcon> Icons_;
    bool PasswordsShown_ = false;
    std::string Needle_;              // the searched text, folded; empty when every record shows
    std::vector<std::size_t> Shown_;  // while searching, the matching records in order
    TRecordSearch Search_;            // every record's site and login, folded
};
