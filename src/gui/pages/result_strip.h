// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strip below the pages: the result box with its menu and the Copy password button, the
// strength display, and the file job's progress. Its controls lie on the window itself, under
// the pages, so the tall pages cover it.

#include <QAction>
#include <QMenu>
#include <QObject>

#include <optional>
#include <string>

#include "core/text_tables.h"
#include "gui/pages/file_progress_view.h"
#include "gui/pages/strength_view.h"
#include "gui/widgets/widgets.h"
#include "strength/rating.h"

class TButtonBar;
class TClipboard;
class TVaultSession;
struct Services;
struct TRunState;

// What the strip shows for the page in front.
enum class TStripView {
    Result,        // the Generator page: the box, the rating and Copy password
    FileProgress,  // the Encryption page: the job's label; the bar shows while a job runs
    Nothing,       // the tall pages cover the strip
};

class TResultStrip : public QObject {
    Q_OBJECT

public:
    // `vault` tells the menu's accounts item whether the user has signed in.
    TResultStrip(QWidget* window, Services& services, TRunState& state, const TVaultSession& vault,
                 TClipboard& clipboard, THandlerRunner runHandler);

    // Places the strip's controls on the window, Copy password on its button bar; after the
    // pages, so Tab reaches the box after a page's controls. The box lies over the middle of
    // the strength display.
    void PlaceControls(TButtonBar& bar);

    void WriteCaptions(const TCaptionTexts& captions);
    // The rating's look on the bar, and the file job's bar at rest.
    void ResetBars();
    void ShowView(TStripView view);
    // Follows the window's client height: the box grows by `extra` pixels in the list layout.
    void FitHeight(int extra);
    // Whether the accounts page can be reached, for the menu's accounts item.
    void SetAccountsReachable(bool reachable) { AccountsReachable_ = reachable; }
    // Where a file job shows its progress.
    TFileProgressView& FileProgress() const { return *FileProgress_; }

    // The result box's text, and a new one; the same text again changes nothing.
    QString Text() const { return GeneredPassText->Text(); }
    void ShowResult(const QString& text);
    // A result Generate made, with the generator's exact figure for it, told beside the rating
    // while the box's first line is still that text; for a list, its first line.
    void ShowGenerated(const QString& text, std::optional<double> bits);
    void ExpectGeneratedList(std::optional<double> bits);
    // What the box offers as a key: the selection, else the first line; nothing while the box
    // holds one of the program's own messages.
    QString Key() const;
    // Rates the box's first line now, as a change of the box does.
    void Rate() { GeneredPassTextChange(); }
    // The rating's place while a file password is being derived.
    void ShowCalculating();
    // The empty-pool warning: the level label, then the box.
    void WarnEmptyPool();

    // The Generator page's busy state: the animation runs beside the crack time.
    void SetBusy(bool busy);
    void NextAnimationFrame();

    // A list run, once the box is empty: the bar counts the items; lines gather and reach the
    // box in one change at each flush.
    void BeginList(int total);
    void AddListLine(const QString& line);
    void SetListPosition(int item) { Strength_->SetListPosition(item); }
    void FlushListLines();
    void EndList();

    // The copy notice's second is over: the copied text comes back, unless a new result has
    // taken the notice's place, and the handlers return.
    void EndCopyNotice();

signals:
    // Copy password has put up its notice, which lasts one tick of the window's timer.
    void copyNoticeShown();
    // The menu's accounts item: this password is to go into a new record.
    void addToAccountsChosen(const QString& password);

private:
    void GeneredPassTextChange();
    void BitBtn1Click();
    void PopupMenu1Popup();
    void N13Click();
    void N8Click();
    void N16Click();
    void N15Click();
    void N11Click();
    void N10Click();
    // Ctrl+C or Ctrl+X in the box.
    void CopySelection();
    // The rating's tooltips and warning: the pattern estimate and the generator's figure.
    void ShowEstimates(const std::string& firstLine, const TRating& rating);

    TStrengthView* Strength_ = nullptr;  // the rating, under and beside the box
    TFileProgressView* FileProgress_ = nullptr;
    TResultBox* GeneredPassText = nullptr;  // the result box
    TButton* BitBtn1 = nullptr;             // "Copy password", on the button bar
    QMenu* PopupMenu1 = nullptr;            // the result box's menu
    QAction* N13 = nullptr;                 // add to the accounts, or sign in to
    QAction* N12 = nullptr;                 // separator
    QAction* N8 = nullptr;                  // Copy
    QAction* N16 = nullptr;                 // Paste
    QAction* N15 = nullptr;                 // Delete
    QAction* N14 = nullptr;                 // separator
    QAction* N11 = nullptr;                 // Select all
    QAction* N9 = nullptr;                  // separator
    QAction* N10 = nullptr;                 // Save to file

    QWidget* Window_;
    Services& Services_;
    TRunState& State_;
    const TVaultSession& Vault_;
    TClipboard& Clipboard_;
    THandlerRunner RunHandler_;
    std::string SaveDialog1Filter_;  // the save dialog's file types, code page 1251
    bool AccountsReachable_ = true;
    bool Busy_ = false;
    // Whether the box's change handler and the Copy button's click handler are attached; the
    // copy notice detaches both for its one second.
    bool RatingAttached_ = true;
    bool CopyAttached_ = true;
    // The list run's lines not yet in the box, and how many lines the box holds.
    QString PendingLines_;
    int PendingCount_ = 0;
    int ListLines_ = 0;
    // The generator's figure, and the first line it belongs to once Generate has shown it.
    std::optional<double> GeneratedBits_;
    std::optional<QString> GeneratedLine_;
    bool GeneratedLinePending_ = false;
    std::optional<TRating> LastRating_;
};
