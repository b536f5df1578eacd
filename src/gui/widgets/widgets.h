// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small widgets the window needs beyond Qt's own: buttons that Enter presses, click-to-choose
// fields and the result box.

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>

// A push button that Return or keypad Enter presses when it has the focus, as Space does.
// ImageIndex is the picture it shows from the window's image list (-1: none).
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    int ImageIndex() const { return ImageIndex_; }
    void SetImageIndex(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int ImageIndex_ = -1;
};

// A read-only field that chooses a file when clicked; it shows a grey italic prompt until a
// file is chosen.
class TClickEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TClickEdit(QWidget* parent = nullptr);

    // The prompt look (grey, italic) or the chosen-file look (window text, upright).
    void SetPromptLook(bool prompt);
    bool HasPromptLook() const { return Prompt_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Prompt_ = true;
};

// A label or picture that is a link: a hand cursor, and a left click says so.
class TClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit TClickLabel(QWidget* parent = nullptr);

    // What takes the focus for the link, and the name a screen reader gives it.
    QWidget* FocusTaker() const { return Focus_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keyboard reaches the link through a child that takes the focus (a label that takes
    // it lays its text out anew, a pixel higher): Enter or Space on it clicks, and the label
    // shows a focus frame while it has the focus. A screen reader meets it as a link over the
    // label. Named "<label>Focus".
    QWidget* Focus_ = nullptr;
};

// The result box: plain text, centred, Enter not accepted, Tab leaves it. One line high it never
// wraps, scrolls sideways and marks the side where the line goes on; taller it wraps a line wider
// than itself. SetText changes nothing, and so signals nothing, when the
// text is the same. Its text leaves it only through the program's clipboard service: Ctrl+C
// and Ctrl+X ask for a copy, and a selection is never offered to other programs by itself (no
// primary selection, nothing to drag). It takes no drops, so a dropped file reaches the window.
class TResultBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TResultBox(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return toPlainText(); }
    // The length of Text(), without building it.
    qsizetype TextLength() const { return document()->characterCount() - 1; }
    // The text up to the first line break.
    QString FirstLine() const;
    // The first line as far as the box's first displayed line goes: shorter than FirstLine only
    // while the box wraps.
    QString FirstDisplayedLine() const;
    // Wrapping lines wider than the box, or one line that scrolls sideways.
    void SetWrapping(bool wrap);
    // The selection with plain line breaks (a text cursor gives paragraph separators).
    QString SelectedText() const { return textCursor().selection().toPlainText(); }

signals:
    // Ctrl+C, or Ctrl+X before the selection goes: the selection is to be copied.
    void copyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A wrapped line's continuations carry a bar in the left margin, so they cannot be taken for
    // results of their own.
    void paintEvent(QPaintEvent* event) override;
    // A one-line box scrolls sideways under the wheel, so a long result can be read.
    void wheelEvent(QWheelEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void FitAlignment();
    // Shows "…" at each edge beyond which the line goes on unseen.
    void ShowHiddenMarks();
    // A key that extends the selection, moved here; false for any other key.
    bool SelectByKey(const QKeyEvent* event);

    QLabel* MoreLeft_;
    QLabel* MoreRight_;
};

// A table whose cells are edited in place, and which says when one is.
class TEditableTable : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

    bool Editing() const { return state() == EditingState; }
    // Takes the text of a cell being edited, as leaving the cell would, and closes its editor.
    void AcceptEdit();
};

// A password box that hides its text, with a button inside it that shows the text while it is
// down: a checkable action named after the box ("<box>Reveal"), with an eye picture. The
// tooltips come from the caller, in the window's language.
QAction* AddRevealButton(QLineEdit* box);
void WriteRevealTips(QAction* button, const QString& showTip, const QString& hideTip);

// The name a screen reader gives a control: its caption, or the caption of the label beside it,
// without the shortcut mark and the closing colon.
void NameForReaders(QWidget* control, const QString& caption);

// Empties a box, wiping its text where the box keeps it first: a password or a record's text
// would otherwise stay in the memory the box gives back.
void ClearWiping(QLineEdit* box);

// Creates a child control at a fixed place, under its name. PLACE keeps the member's name and
// the object name the same.
template <typename W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}
#define PLACE(member, Type, parent, left, top, width, height) \
    member = Place<Type>(parent, #member, left, top, width, height)

// A menu item or separator under its name.
QAction* AddNamedItem(QMenu* menu, const char* name, const QIcon& icon);
QAction* AddNamedSeparator(QMenu* menu, const char* name);

// A component's tag, as the window's handlers use it to keep a small number on a control.
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// The control's own enabled flag, whatever its parents say.
bool OwnEnabled(const QWidget* widget);

// Runs a handler inside the window's error boundary.
using THandlerRunner = std::function<void(const std::function<void()>&)>;

// Connects a Qt signal to a handler of `owner` through the window's error boundary, so no
// exception ever reaches Qt.
template <typename Owner, typename Sender, typename Signal>
void ConnectHandler(Sender* sender, Signal signal, Owner* owner, THandlerRunner run,
                    void (Owner::*handler)()) {
    QObject::connect(sender, signal, owner, [owner, run = std::move(run), handler] {
        run([owner, handler] { (owner->*handler)(); });
    });
}
