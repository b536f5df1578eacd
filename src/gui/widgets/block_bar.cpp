// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/block_bar.h"

#include "gui/widgets/look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Colours between the two ends run through the hues between them (red, orange, yellow,
// green), which reads more clearly than a straight mix through brown.
QColor Mix(const QColor& a, const QColor& b, double t) {
    // Linear step between two channel values: t = 0 gives the first, t = 1 the second.
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    const QColor ha = a.toHsv();
    const QColor hb = b.toHsv();
    // Qt reports a hue of -1 for greys, black and white. Running from -1 to a real hue would give
    // meaningless colours, so such a pair is mixed channel by channel in RGB.
    if (ha.hsvHueF() < 0 || hb.hsvHueF() < 0) {
        return QColor::fromRgbF(static_cast<float>(lerp(a.redF(), b.redF())),
                                static_cast<float>(lerp(a.greenF(), b.greenF())),
                                static_cast<float>(lerp(a.blueF(), b.blueF())));
    }
    // Hue moves numerically from one end to the other, not the shorter way round the circle. The
    // default ends, red at hue 0 and green at about 135 degrees, give yellow near 67 degrees at t
    // = 0.5.
    return QColor::fromHsvF(static_cast<float>(lerp(ha.hsvHueF(), hb.hsvHueF())),
                            static_cast<float>(lerp(ha.hsvSaturationF(), hb.hsvSaturationF())),
                            static_cast<float>(lerp(ha.valueF(), hb.valueF())));
}

// One filled piece of the bar in the chosen kind and look.
void PaintPiece(QPainter& painter, const QRectF& rect, const QColor& colour, TBarKind kind,
                TBarLook look, qreal radius) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // The metal look is tested first, so it overrides the kind: a metal bar shades the same
    // whether it is bkCylinder or bkFlat.
    if (look == blMetal) {
        // Brushed metal: bright bands top and bottom around a darker middle.
        gradient.setColorAt(0, colour.lighter(135));
        gradient.setColorAt(0.45, colour);
        gradient.setColorAt(0.55, colour.darker(112));
        gradient.setColorAt(1, colour.lighter(118));
    } else if (kind == bkCylinder) {
        // A lit cylinder: brightest just above the middle, shaded towards both edges.
        gradient.setColorAt(0, colour.darker(108));
        gradient.setColorAt(0.35, colour.lighter(135));
        gradient.setColorAt(1, colour.darker(135));
    } else {
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, colour);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, radius, radius);
    if (look == blGlass) {
        // The gloss is a translucent white layer over the top 42 percent of the piece, inset by
        // one pixel. It must follow the base shape, and it relies on the pen still being off.
        const QRectF gloss(rect.left() + 1, rect.top() + 1, rect.width() - 2, rect.height() * 0.42);
        painter.setBrush(QColor(255, 255, 255, 90));
        painter.drawRoundedRect(gloss, radius, radius);
    }
}

}  // namespace

namespace {

// The bar to a screen reader: a progress bar with its value, its maximum and, as its value's
// text, what the position means.
class TBlockBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TBlockBarAccessible(TBlockBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    // The class has two interface bases at different addresses. The result travels as void*, so
    // the cast to the value interface must happen here; returning plain this would hand Qt the
    // wrong subobject.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            // Without words set through SetValueText, the raw position is read out instead.
            return Bar()->ValueText().isEmpty() ? QString::number(Bar()->position())
                                                : Bar()->ValueText();
        }
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return Bar()->position(); }
    // The bar displays progress and takes no input, so a value sent by assistive software is
    // ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The downcast holds because BlockBarAccessible creates this object for a TBlockBar alone.
    TBlockBar* Bar() const { return static_cast<TBlockBar*>(widget()); }
};

// Qt offers this factory a class name and an object. A null result means "not mine" and lets Qt
// try other factories or a base class. The name compared must stay equal to the class's own name,
// or bars lose their value and text for screen readers.
QAccessibleInterface* BlockBarAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TBlockBar") && object != nullptr && object->isWidgetType()) {
        return new TBlockBarAccessible(static_cast<TBlockBar*>(object));
    }
    return nullptr;
}

}  // namespace

TBlockBar::TBlockBar(QWidget* parent) : QWidget(parent) {
    // The static initialiser runs once per process, with the first bar, so later bars do not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(BlockBarAccessible);
        return true;
    }();
    (void)installed;
}

void TBlockBar::setMaximum(int maximum) {
    Maximum_ = maximum;
    update();
}

void TBlockBar::setPosition(int position) {
    Position_ = position;
    update();
}

double TBlockBar::FilledShare() const {
    // A maximum of zero or less counts as empty, which also keeps the division below away from
    // zero. Position 150 of 100 is capped to 1.0.
    if (Maximum_ <= 0 || Position_ <= 0) {
        return 0.0;
    }
    return std::min(1.0, static_cast<double>(Position_) / Maximum_);
}

int TBlockBar::BlockCount() const {
    if (blockSize <= 0) {
        return 0;
    }
    // One pixel of frame is taken off each side. N blocks need only N - 1 gaps, so one gap is
    // added before dividing: a width of 438 with blocks of 29 and gaps of 2 gives (436 + 2) / 31 =
    // 14. A bar too narrow for a block still counts one.
    const int inner = width() - 2;
    return std::max(1, (inner + spaceSize) / (blockSize + spaceSize));
}

int TBlockBar::FilledBlocks() const {
    // With 14 blocks, position 51 of 100 gives 7.14: 8 blocks when reached blocks are drawn whole,
    // otherwise 7. The tiny offset absorbs floating-point noise, so a product meant to be exactly
    // 7 cannot tip to 8 or 6.
    const double blocks = FilledShare() * BlockCount();
    return showFullBlock ? static_cast<int>(std::ceil(blocks - 1e-9))
                         : static_cast<int>(std::floor(blocks + 1e-9));
}

void TBlockBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal frameRadius = shaped ? frame.height() / 2 : 2;
    painter.setPen(QPen(shapeColor, 1));
    painter.setBrush(backgroundColor);
    painter.drawRoundedRect(frame, frameRadius, frameRadius);

    const QRectF inner = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal pieceRadius = shaped ? inner.height() / 2 : 1.5;
    // The clip keeps pieces inside the frame's rounding, and the saved state lets it be dropped
    // again after the pieces are drawn.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(inner, pieceRadius, pieceRadius);
    painter.setClipPath(clip);
    // A continuous bar has one colour over its whole filled length, chosen by the share, so the
    // colour changes as the bar grows.
    if (blockSize <= 0) {
        const double share = FilledShare();
        if (share > 0) {
            const QRectF filled(inner.left(), inner.top(), inner.width() * share, inner.height());
            PaintPiece(painter, filled, Mix(startColor, finalColor, share), barKind, barLook,
                       pieceRadius);
        }
    } else {
        const int count = BlockCount();
        const int filled = FilledBlocks();
        // Blocks are centred, so the spare pixels split evenly between both ends.
        const qreal used = count * blockSize + (count - 1) * spaceSize;
        // For a bar 438 wide, 14 blocks use 14 * 29 + 13 * 2 = 432 of the inner 435 pixels, so the
        // first block starts at 1.5 + 1.5 = 3.
        const qreal left = inner.left() + (inner.width() - used) / 2;
        for (int i = 0; i < count; ++i) {
            const QRectF block(left + i * (blockSize + spaceSize), inner.top(), blockSize,
                               inner.height());
            // Of 14 blocks the first gets t = 0 and the last t = 1. A single block takes the final
            // colour, which avoids dividing by zero.
            if (i < filled) {
                // The colour runs from start to final along the whole bar, not the filled part.
                const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
                PaintPiece(painter, block, Mix(startColor, finalColor, t), barKind, barLook, 1.5);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(LookColours().BarEmptyBlock);
                painter.drawRoundedRect(block, 1.5, 1.5);
            }
        }
    }
    painter.restore();
}

// Sets the size as well as the look; maximum, position and background colour stay as they were.
// The fields are plain members without setters, so the closing update() is what schedules the
// repaint.
void ApplyStrengthLook(TBlockBar& bar) {
    bar.shaped = false;
    bar.resize(438, 12);
    bar.blockSize = 29;
    bar.spaceSize = 2;
    bar.barKind = bkCylinder;
    bar.barLook = blGlass;
    bar.showFullBlock = true;
    bar.shapeColor = QColor(128, 128, 128);
    bar.startColor = QColor(221, 0, 0);
    bar.finalColor = QColor(0, 179, 45);
    bar.update();
}

void ApplyListLook(TBlockBar& bar) {
    bar.shaped = false;
    // Zero selects the continuous branch of paintEvent, where the gap and showFullBlock play no
    // part. The widget keeps its size.
    bar.blockSize = 0;
    bar.spaceSize = 0;
    bar.barKind = bkCylinder;
    bar.barLook = blMetal;
    bar.showFullBlock = false;
    bar.shapeColor = QColor(128, 128, 128);
    // Equal ends make Mix return the same blue at every share, so this bar does not change colour
    // as it fills.
    bar.startColor = QColor(166, 202, 240);
    bar.finalColor = QColor(166, 202, 240);
    bar.update();
}
