// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

#include "gui/services/qt_text.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
}

void TButton::SetImageIndex(int index) {
    ImageIndex_ = index;
    setIcon(index >= 0 ? ImageListIcon(index) : QIcon());
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TClickEdit::TClickEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    SetPromptLook(true);
}

void TClickEdit::SetPromptLook(bool prompt) {
    Prompt_ = prompt;
    QFont f = font();
    f.setItalic(prompt);
    setFont(f);
    QPalette p = palette();
    const QColor grey = IsDarkPalette(palette()) ? LookColours().Prompt
                                                 : palette().color(QPalette::Dark).darker(130);
    p.setColor(QPalette::Text, prompt ? grey : palette().color(QPalette::WindowText));
    setPalette(p);
}

namespace {

// The style's focus frame around a control, shown whichever way the focus came.
void DrawFocusFrame(QWidget* control) {
    QPainter painter(control);
    QStyleOptionFocusRect frame;
    frame.initFrom(control);
    frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    frame.rect = control->rect().adjusted(0, 0, -1, -1);
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, control);
}

}  // namespace

namespace {

// The link's focus child to a screen reader: a link the size of the label, named as it is
// (NameForReaders), that a press follows.
class TLinkAccessible final : public QAccessibleWidget {
public:
    explicit TLinkAccessible(QWidget* focus) : QAccessibleWidget(focus, QAccessible::Link) {}
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            emit Label()->clicked();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    TClickLabel* Label() const { return static_cast<TClickLabel*>(widget()->parentWidget()); }
};

QAccessibleInterface* LinkAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && widget->property("veltraneLinkFocus").toBool()) {
        return new TLinkAccessible(widget);
    }
    return nullptr;
}

}  // namespace

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent), Focus_(new QWidget(this)) {
    static const bool installed = [] {
        QAccessible::installFactory(LinkAccessible);
        return true;
    }();
    (void)installed;
    setCursor(Qt::PointingHandCursor);
    Focus_->setProperty("veltraneLinkFocus", true);
    Focus_->setFocusPolicy(Qt::StrongFocus);
    // As large as the label, so that a screen reader shows where the link is; it draws nothing
    // and lets the mouse through to the label.
    Focus_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Focus_->setGeometry(rect());
    Focus_->installEventFilter(this);
    connect(this, &QObject::objectNameChanged, Focus_,
            [this](const QString& name) { Focus_->setObjectName(name + QStringLiteral("Focus")); });
}

bool TClickLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Focus_) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
                if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                              key->key() == Qt::Key_Space)) {
                    emit clicked();
                    return true;
                }
                break;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                update();
                break;
            default:
                break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void TClickLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Focus_->setGeometry(rect());
}

void TClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (Focus_->hasFocus()) {
        DrawFocusFrame(this);
    }
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click is a press and a release on the link; letting go elsewhere takes it back.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void TClickEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}

void TClickEdit::keyPressEvent(QKeyEvent* event) {
    // The keyboard chooses a file too: Enter or Space on the focused field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

QLabel* HiddenMark(QWidget* viewport, const char* name) {
    auto* mark = new QLabel(QStringLiteral("\u2026"), viewport);
    mark->setObjectName(QString::fromLatin1(name));
    mark->setAlignment(Qt::AlignCenter);
    mark->setAutoFillBackground(true);
    QPalette colours = mark->palette();
    colours.setColor(QPalette::Window, viewport->palette().color(QPalette::Base));
    colours.setColor(QPalette::WindowText, LookColours().Prompt);
    mark->setPalette(colours);
    // The mark only shows; a click or the wheel still reaches the text under it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    return mark;
}

}  // namespace

TResultBox::TResultBox(QWidget* parent)
    : QPlainTextEdit(parent),
      MoreLeft_(HiddenMark(viewport(), "MoreLeft")),
      MoreRight_(HiddenMark(viewport(), "MoreRight")) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    connect(this, &QPlainTextEdit::textChanged, this, &TResultBox::FitAlignment);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TResultBox::ShowHiddenMarks);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TResultBox::ShowHiddenMarks);
}

void TResultBox::SetWrapping(bool wrap) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    FitAlignment();
    ShowHiddenMarks();
}

void TResultBox::ShowHiddenMarks() {
    const QScrollBar* sideways = horizontalScrollBar();
    const bool scrolls = lineWrapMode() == QPlainTextEdit::NoWrap && sideways->maximum() > 0;
    const int width = fontMetrics().horizontalAdvance(MoreRight_->text()) + 4;
    const int height = viewport()->height();
    MoreLeft_->setFont(font());
    MoreRight_->setFont(font());
    MoreLeft_->setGeometry(0, 0, width, height);
    MoreRight_->setGeometry(viewport()->width() - width, 0, width, height);
    MoreLeft_->setVisible(scrolls && sideways->value() > sideways->minimum());
    MoreRight_->setVisible(scrolls && sideways->value() < sideways->maximum());
}

void TResultBox::SetText(const QString& text) {
    if (toPlainText() != text) {
        setPlainText(text);
    }
}

void TResultBox::FitAlignment() {
    // Centred while the first line fits; a wider line starts at the left edge, where it can be
    // read and scrolled, instead of being cut at both ends. The whole document is laid out
    // again only when the alignment really changes.
    const int room = viewport()->width() - 2 * static_cast<int>(document()->documentMargin());
    const QString first = FirstLine();
    const bool fits =
        lineWrapMode() != QPlainTextEdit::NoWrap || fontMetrics().horizontalAdvance(first) <= room;
    // A line wider than the box is shown whole on hovering.
    setToolTip(fits ? QString() : first);
    const Qt::Alignment wanted = fits ? Qt::AlignHCenter : Qt::AlignLeft;
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() != wanted) {
        option.setAlignment(wanted);
        document()->setDefaultTextOption(option);
    }
}

void TResultBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    FitAlignment();
    ShowHiddenMarks();
}

void TResultBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (lineWrapMode() == QPlainTextEdit::NoWrap) {
        return;
    }
    QPainter painter(viewport());
    const QColor mark = palette().color(QPalette::Highlight);
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF place = blockBoundingGeometry(block).translated(offset);
        if (place.top() > viewport()->height()) {
            break;
        }
        const QTextLayout* layout = block.layout();
        for (int i = 1; layout != nullptr && i < layout->lineCount(); ++i) {
            const QRectF line = layout->lineAt(i).rect().translated(place.topLeft());
            painter.fillRect(QRectF(1, line.top() + 1, 2, line.height() - 2), mark);
        }
    }
}

QString TResultBox::FirstLine() const {
    return document()->firstBlock().text();
}

QString TResultBox::FirstDisplayedLine() const {
    const QTextBlock first = document()->firstBlock();
    if (lineWrapMode() == QPlainTextEdit::NoWrap) {
        return first.text();
    }
    // Asking for the block's place lays it out at the box's width, if that is still to do.
    document()->documentLayout()->blockBoundingRect(first);
    const QTextLayout* layout = first.layout();
    if (layout == nullptr || layout->lineCount() < 2) {
        return first.text();
    }
    return first.text().left(layout->lineAt(0).textLength());
}

void TResultBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    // Qt's own Select All, and its selecting moves, also offer the text as the primary
    // selection: the box selects by itself.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (SelectByKey(event)) {
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        emit copyRequested();
        if (!isReadOnly()) {
            textCursor().removeSelectedText();
        }
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TResultBox::wheelEvent(QWheelEvent* event) {
    QScrollBar* sideways = horizontalScrollBar();
    // The single layout has no vertical scroll bar; there the wheel has nothing else to move.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && sideways->maximum() > 0) {
        const QPoint delta = event->angleDelta();
        const int steps =
            (delta.x() != 0 ? delta.x() : delta.y()) / QWheelEvent::DefaultDeltasPerStep;
        sideways->setValue(sideways->value() - steps * 3 * sideways->singleStep());
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

bool TResultBox::SelectByKey(const QKeyEvent* event) {
    struct TSelectingKey {
        QKeySequence::StandardKey Key;
        QTextCursor::MoveOperation Move;
        bool Page;  // as many lines as the box shows
    };
    static constexpr TSelectingKey keys[] = {
        {QKeySequence::SelectNextChar, QTextCursor::NextCharacter, false},
        {QKeySequence::SelectPreviousChar, QTextCursor::PreviousCharacter, false},
        {QKeySequence::SelectNextWord, QTextCursor::NextWord, false},
        {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord, false},
        {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, false},
        {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, false},
        {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, false},
        {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, false},
        {QKeySequence::SelectStartOfDocument, QTextCursor::Start, false},
        {QKeySequence::SelectEndOfDocument, QTextCursor::End, false},
        {QKeySequence::SelectNextLine, QTextCursor::Down, false},
        {QKeySequence::SelectPreviousLine, QTextCursor::Up, false},
        {QKeySequence::SelectNextPage, QTextCursor::Down, true},
        {QKeySequence::SelectPreviousPage, QTextCursor::Up, true},
    };
    for (const TSelectingKey& key : keys) {
        if (event->matches(key.Key)) {
            const int lines =
                key.Page
                    ? std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()))
                    : 1;
            QTextCursor cursor = textCursor();
            cursor.movePosition(key.Move, QTextCursor::KeepAnchor, lines);
            setTextCursor(cursor);
            ensureCursorVisible();
            return true;
        }
    }
    return false;
}

void TResultBox::mouseReleaseEvent(QMouseEvent* event) {
    // Qt offers a selection made by mouse as the primary selection when the button goes up,
    // which takes that selection from the program that holds it. The box's own handling sees no
    // selection then, and the user's comes back at once.
    const QTextCursor selected = textCursor();
    if (!selected.hasSelection()) {
        QPlainTextEdit::mouseReleaseEvent(event);
        return;
    }
    QTextCursor bare = selected;
    bare.clearSelection();
    setTextCursor(bare);
    QPlainTextEdit::mouseReleaseEvent(event);
    setTextCursor(selected);
}

void TResultBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's double click offers the word it selects as the primary selection; the box selects the
    // word itself.
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor word = cursorForPosition(event->position().toPoint());
    word.select(QTextCursor::WordUnderCursor);
    setTextCursor(word);
    event->accept();
}

QMimeData* TResultBox::createMimeDataFromSelection() const {
    // Qt offers a selection to other programs as the primary selection and as a drag; a
    // password is offered only when the user copies it.
    return new QMimeData;
}

int Tag(const QObject* object) {
    return object->property("Tag").toInt();
}

void SetTag(QObject* object, int tag) {
    object->setProperty("Tag", tag);
}

bool OwnEnabled(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

QAction* AddNamedItem(QMenu* menu, const char* name, const QIcon& icon) {
    QAction* action = menu->addAction(icon, QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction* AddNamedSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TEditableTable::AcceptEdit() {
    if (!Editing()) {
        return;
    }
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

namespace {

constexpr const char* ShowTipProperty = "showTip";
constexpr const char* HideTipProperty = "hideTip";

void FollowReveal(QLineEdit* box, QAction* button, bool revealed) {
    box->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    button->setIcon(RevealIcon(revealed));
    button->setToolTip(button->property(revealed ? HideTipProperty : ShowTipProperty).toString());
}

}  // namespace

// Draws a focus frame over a control that draws none of its own while it has the focus.
class TFocusFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return QObject::eventFilter(watched, event);
        }
        auto* control = static_cast<QWidget*>(watched);
        // The control paints itself first, then the frame goes over it.
        static_cast<QObject*>(control)->event(event);
        if (control->hasFocus()) {
            DrawFocusFrame(control);
        }
        return true;
    }
};

QAction* AddRevealButton(QLineEdit* box) {
    QAction* button = box->addAction(RevealIcon(false), QLineEdit::TrailingPosition);
    button->setObjectName(box->objectName() + QStringLiteral("Reveal"));
    button->setCheckable(true);
    FollowReveal(box, button, false);
    QObject::connect(button, &QAction::toggled, box,
                     [box, button](bool revealed) { FollowReveal(box, button, revealed); });
    // The keyboard reaches it too: Tab after the box, Space to press it.
    for (QToolButton* shown : box->findChildren<QToolButton*>()) {
        if (shown->defaultAction() == button) {
            shown->setObjectName(box->objectName() + QStringLiteral("RevealButton"));
            shown->setFocusPolicy(Qt::TabFocus);
            shown->installEventFilter(new TFocusFrame(shown));
        }
    }
    return button;
}

void WriteRevealTips(QAction* button, const QString& showTip, const QString& hideTip) {
    button->setProperty(ShowTipProperty, showTip);
    button->setProperty(HideTipProperty, hideTip);
    button->setToolTip(button->isChecked() ? hideTip : showTip);
    // A screen reader names the button by what it does when pressed first.
    for (QObject* object : button->associatedObjects()) {
        if (auto* shown = qobject_cast<QToolButton*>(object)) {
            shown->setAccessibleName(showTip);
        }
    }
}

void ClearWiping(QLineEdit* box) {
    // The box's text shares its buffer with the copy it hands out, so the wipe reaches it.
    QString text = box->text();
    WipeSharedText(text);
    box->clear();
}

void NameForReaders(QWidget* control, const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    control->setAccessibleName(name.trimmed());
}
