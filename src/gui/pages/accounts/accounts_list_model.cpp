// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/accounts/accounts_list_model.h"

#include <algorithm>

#include "core/scope_exit.h"
#include "gui/widgets/image_list.h"

// Keeps three things in step: the records in Vault_, their folded index in Search_ and, during a
// search, Shown_, the ascending record numbers behind the rows. Whole-vault operations reset the
// model and index the records again; single changes call KeepFoldedInStep first, then adjust the
// index and the rows inside Qt's matching signals. An edit travels from setData through
// RunHandler_ to Cells_, and the page answers by calling Store.
TAccountsListModel::TAccountsListModel(TAccountsCells& cells, TVaultSession& vault,
                                       THandlerRunner runHandler, QObject* parent)
    : QAbstractTableModel(parent),
      Cells_(cells),
      Vault_(vault),
      RunHandler_(std::move(runHandler)) {}

// The row must be in range, as nothing is checked here. With Shown_ holding 2, 5, 9, row 1 is
// record 5.
std::size_t TAccountsListModel::Record(int row) const {
    return Searching() ? Shown_[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
}

int TAccountsListModel::RowOf(std::size_t record) const {
    if (!Searching()) {
        return record < Entries().size() ? static_cast<int>(record) : -1;
    }
    // A binary search, which relies on Shown_ being ascending: with 2, 5, 9, looking for 6 stops
    // at 9, which is not equal, so the answer is -1.
    const auto found = std::lower_bound(Shown_.begin(), Shown_.end(), record);
    return found != Shown_.end() && *found == record ? static_cast<int>(found - Shown_.begin())
                                                     : -1;
}

void TAccountsListModel::Search(const QString& text) {
    std::string needle = TRecordSearch::Needle(text.toStdString());
    // A longer text can only match records the shorter one matched: typing on narrows.
    const bool narrowing = Searching() && needle.find(Needle_) != std::string::npos;
    std::vector<std::size_t> shown;
    if (!needle.empty()) {
        KeepFoldedInStep();
        shown = Search_.Matching(needle, narrowing ? &Shown_ : nullptr);
    }
    // The rows rise through the records, so as many rows as records are every record.
    const std::size_t rowsBefore = Searching() ? Shown_.size() : Entries().size();
    const std::size_t rowsAfter = needle.empty() ? Entries().size() : shown.size();
    // Worked out while Needle_ and Shown_ still describe the old rows. If 5 records exist and the
    // first search matches all 5, nothing is reset, and the view keeps its selection.
    const bool unchanged =
        rowsBefore == rowsAfter && (!Searching() || needle.empty() || shown == Shown_);
    if (!unchanged) {
        beginResetModel();
    }
    Needle_ = std::move(needle);
    Shown_ = std::move(shown);
    if (!unchanged) {
        endResetModel();
    }
}

void TAccountsListModel::Load(const TCipherProgress& progress) {
    beginResetModel();
    // Ends the reset even when the load throws; Refold is then skipped and the old index stays.
    const TScopeExit done([this] { endResetModel(); });
    Vault_.Load(progress);
    Refold();
}

bool TAccountsListModel::SignIn(TSignInCheck check) {
    beginResetModel();
    const TScopeExit done([this] { endResetModel(); });
    // Guards run in reverse order: the records are folded again first, then the reset ends, so the
    // view reads finished rows. Both run on a throw too.
    const TScopeExit again([this] { Refold(); });
    return Vault_.SignIn(std::move(check));
}

void TAccountsListModel::Lock() {
    beginResetModel();
    const TScopeExit done([this] { endResetModel(); });
    Vault_.Lock();
    Search_.Clear();
    WipeString(Needle_);
    // The numbers in Shown_ mean nothing once the records are gone.
    Shown_.clear();
}

std::optional<TMergeReport> TAccountsListModel::MergeChangedFile() {
    beginResetModel();
    const TScopeExit done([this] { endResetModel(); });
    const TScopeExit again([this] { Refold(); });
    return Vault_.MergeChangedFile();
}

TVaultSession::TCopiesMerged TAccountsListModel::MergeConflictCopies() {
    beginResetModel();
    const TScopeExit done([this] { endResetModel(); });
    const TScopeExit again([this] { Refold(); });
    return Vault_.MergeConflictCopies();
}

void TAccountsListModel::ShowPasswords(bool shown) {
    if (PasswordsShown_ == shown) {
        return;
    }
    PasswordsShown_ = shown;
    // An empty list has no last row to name in the signal.
    if (rowCount() > 0) {
        emit dataChanged(index(0, PasswordColumn), index(rowCount() - 1, PasswordColumn),
                         {Qt::DisplayRole});
    }
}

void TAccountsListModel::Append(TEntry entry) {
    KeepFoldedInStep();
    const std::size_t record = Entries().size();
    // Folded before the vault takes the entry: Matches looks in the index, and the entry is moved
    // away below.
    Search_.Append(entry);
    if (Searching() && !Search_.Matches(record, Needle_)) {
        Vault_.Add(std::move(entry));
        return;
    }
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    if (Searching()) {
        // The new record has the highest number, so Shown_ stays ascending.
        Shown_.push_back(record);
    }
    Vault_.Add(std::move(entry));
    endInsertRows();
}

void TAccountsListModel::Remove(int row) {
    KeepFoldedInStep();
    const std::size_t record = Record(row);
    beginRemoveRows(QModelIndex(), row, row);
    Vault_.Remove(record);
    Search_.Remove(record);
    if (Searching()) {
        Shown_.erase(Shown_.begin() + row);
        // Records behind the removed one move down by one: removing row 1 from 2, 5, 9 leaves 2,
        // 9, and the 9 becomes 8.
        for (auto later = Shown_.begin() + row; later != Shown_.end(); ++later) {
            --*later;
        }
    }
    endRemoveRows();
}

void TAccountsListModel::Store(int row, TEntry entry) {
    KeepFoldedInStep();
    // Must come before the move on the next line empties the entry.
    Search_.Replace(Record(row), entry);
    Vault_.Store(Record(row), std::move(entry));
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TAccountsListModel::SetHeaders(QStringList headers) {
    Headers_ = std::move(headers);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int TAccountsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Searching() ? Shown_.size() : Entries().size());
}

int TAccountsListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags TAccountsListModel::flags(const QModelIndex& index) const {
    // Only a cell is edited; the list itself is no item.
    return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable
                           : QAbstractTableModel::flags(index);
}

QVariant TAccountsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            // The mark says only whether there is a password, never how long it is.
            if (index.column() == PasswordColumn && !PasswordsShown_) {
                return Entry(index.row()).Password.empty() ? QString() : PasswordMark();
            }
            return Cells_.VirtualStringTree1GetText(index.row(), index.column());
        case Qt::EditRole:
            // The editor starts from the real text; starting from the mark would let an unchanged
            // edit store bullets as the password.
            return Cells_.VirtualStringTree1GetText(index.row(), index.column());
        case Qt::DecorationRole:
            return Icon(Cells_.VirtualStringTree1GetImageIndex(index.column()));
        case Qt::BackgroundRole:
            if (const std::optional<QColor> colour =
                    Cells_.VirtualStringTree1BeforeItemErase(index.row())) {
                return *colour;
            }
            return {};
        default:
            return {};
    }
}

bool TAccountsListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    bool stored = false;
    RunHandler_([&] {
        // The handler returns nothing, so its result comes out through the captured variable,
        // which stays false unless the call returns.
        stored = Cells_.VirtualStringTree1NewText(index.row(), index.column(), value.toString());
    });
    return stored;
}

QVariant TAccountsListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Headers_.size()) {
        return Headers_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

const QIcon& TAccountsListModel::Icon(int image) const {
    auto found = Icons_.find(image);
    if (found == Icons_.end()) {
        found = Icons_.insert(image, ImageListIcon(image));
    }
    return *found;
}

void TAccountsListModel::KeepFoldedInStep() {
    // Compares counts only, so it has to run before a record is added or removed, not between the
    // two updates.
    if (Search_.Size() != Entries().size()) {
        Search_.Index(Entries());
    }
}

void TAccountsListModel::Refold() {
    Search_.Index(Entries());
    // Looks through every record, because the old Shown_ may hold numbers from before the change.
    Shown_ = Searching() ? Search_.Matching(Needle_) : std::vector<std::size_t>{};
}
