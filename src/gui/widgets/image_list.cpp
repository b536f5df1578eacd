// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/image_list.h"

#include "gui/widgets/look.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <array>
#include <cmath>

namespace {

// The position in this table is the image's index, and ImagePath builds the resource name from it.
// Reordering or inserting an entry changes which picture each index shows; the number at the front
// of each name equals its position.
constexpr std::array<const char*, ImageListCount> ImageFiles = {
    "00-generator", "01-encryption", "02-accounts", "03-about",     "04-website", "05-password",
    "06-login",     "07-ok",         "08-add",      "09-generate",  "10-cancel",  "11-exit",
    "12-encrypt",   "13-decrypt",    "14-copy",     "15-edit",      "16-remove",  "17-wifi",
    "18-normal",    "19-own-mask",   "20-file",     "21-memorable", "22-serial",  "23-inversion",
    "24-logins",    "25-select-all", "26-save",     "27-paste",
};

// Falls back to 1.0 while no application object exists.
qreal DeviceRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

// A transparent canvas of a logical size at the screen's density.
QPixmap Canvas(QSize size, qreal ratio = DeviceRatio()) {
    // The pixmap holds size times ratio real pixels, but painters keep working in logical units:
    // 16 by 16 at ratio 1.5 is 24 by 24 pixels. A new pixmap's content is undefined, so it must be
    // cleared before drawing.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap RenderSvg(const QString& path, QSize size, qreal ratio) {
    QPixmap pixmap = Canvas(size, ratio);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is the logical size; the pixmap's ratio scales it to real pixels, so the vector
    // drawing stays sharp on dense screens.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QString ImagePath(int index) {
    // Index 7 gives ":/icons/07-ok.svg". An index outside the table, negative ones included, makes
    // at() throw std::out_of_range.
    return QStringLiteral(":/icons/%1.svg")
        .arg(QLatin1String(ImageFiles.at(static_cast<std::size_t>(index))));
}

QIcon IconFromSvg(const QString& path) {
    QIcon icon;
    // Rendered at ratio 1.0, so these sizes are real pixels. Having several lets QIcon pick one
    // near the size it needs instead of stretching a single small picture.
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(RenderSvg(path, QSize(size, size), 1.0));
    }
    return icon;
}

// A pill-shaped plate with a soft vertical gradient and a thin darker rim.
void PaintPlate(QPainter& painter, QRectF rect, QColor top, QColor bottom, QColor rim) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // Half the height as radius turns the ends into half circles, which gives the pill shape.
    const qreal radius = rect.height() / 2;
    painter.setPen(QPen(rim, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The gloss on the upper half.
    QRectF gloss = rect.adjusted(3, 2, -3, -rect.height() / 2);
    // The gloss covers the upper half less two pixels and fades from fairly visible white to
    // almost none, so no hard edge shows at the middle.
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRoundedRect(gloss, gloss.height() / 2, gloss.height() / 2);
}

}  // namespace

int ModeImage(int mode) {
    // Indexed by the mode number, so the order here must follow the modes' numbering. Modes 0 to 7
    // are accepted; another value throws.
    constexpr std::array<int, 8> images = {
        Images::ModeNormal, Images::ModeLogins, Images::ModeMemorable, Images::ModeFile,
        Images::ModeWifi,   Images::ModeSerial, Images::ModeInversion, Images::ModeOwnMask,
    };
    return images.at(static_cast<std::size_t>(mode));
}

QIcon ImageListIcon(int index) {
    // Each icon is rendered on first request and kept for the rest of the run; a null entry marks
    // one not yet made.
    static std::array<QIcon, ImageListCount> icons;
    QIcon& icon = icons.at(static_cast<std::size_t>(index));
    if (icon.isNull()) {
        icon = IconFromSvg(ImagePath(index));
    }
    return icon;
}

QPixmap ImageListPixmap(int index, int size) {
    // Rendered afresh on each call at the current screen density, without the icon cache.
    return RenderSvg(ImagePath(index), QSize(size, size), DeviceRatio());
}

QPixmap AnimationFrame(int frame) {
    // Six dots on a ring; the lit one moves on by one dot a frame, the two behind it fade.
    QPixmap pixmap = Canvas(QSize(16, 16));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < AnimationFrameCount; ++dot) {
        // Age counts how many frames ago a dot was lit. In frame 0, dot 0 has age 0 (alpha 255),
        // dot 5 has (0 - 5 + 6) % 6 = 1 (alpha 170) and dot 4 has age 2 (alpha 110). Adding the
        // count first keeps the remainder from going negative.
        const int age = (frame - dot + AnimationFrameCount) % AnimationFrameCount;
        const int alpha = age == 0 ? 255 : age == 1 ? 170 : age == 2 ? 110 : 60;
        // Dots stand 60 degrees apart. Taking off 90 puts dot 0 at the top, and since y grows
        // downwards, rising dot numbers run clockwise.
        const double angle = (dot * 60.0 - 90.0) * M_PI / 180.0;
        const QPointF centre(8 + 5.2 * std::cos(angle), 8 + 5.2 * std::sin(angle));
        painter.setBrush(QColor(31, 95, 176, alpha));
        painter.drawEllipse(centre, age == 0 ? 2.1 : 1.7, age == 0 ? 2.1 : 1.7);
    }
    return pixmap;
}

QIcon RevealIcon(bool revealed) {
    // The picture shows what a click would do, not the present state: a revealed password gets the
    // conceal icon.
    return IconFromSvg(revealed ? QStringLiteral(":/icons/conceal.svg")
                                : QStringLiteral(":/icons/reveal.svg"));
}

QIcon ProgramIcon() {
    return IconFromSvg(QStringLiteral(":/icons/program.svg"));
}

QPixmap ProgramPicture(int size) {
    return RenderSvg(QStringLiteral(":/icons/program.svg"), QSize(size, size), DeviceRatio());
}

QPixmap DonationPicture(QSize size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    PaintPlate(painter, rect, QColor(255, 214, 102), QColor(242, 170, 40), QColor(176, 122, 16));
    // A heart in the middle.
    const QPointF c = rect.center();
    QPainterPath heart;
    // The outline starts at the bottom tip, climbs the left lobe to the notch three units above
    // the centre, then mirrors down the right lobe back to the tip. The offsets are fixed, so a
    // larger plate does not enlarge the heart.
    heart.moveTo(c.x(), c.y() + 6);
    heart.cubicTo(c.x() - 9, c.y() - 1, c.x() - 4, c.y() - 8, c.x(), c.y() - 3);
    heart.cubicTo(c.x() + 4, c.y() - 8, c.x() + 9, c.y() - 1, c.x(), c.y() + 6);
    painter.setPen(QPen(QColor(168, 35, 28), 1));
    painter.setBrush(QColor(229, 83, 75));
    painter.drawPath(heart);
    return pixmap;
}

QPixmap BadgePicture(QSize size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    PaintPlate(painter, rect, QColor(226, 236, 250), QColor(190, 210, 238), QColor(90, 120, 170));
    const int icon = 18;
    // The temporary renderer lives until the end of this statement, which is long enough because
    // it draws at once. The icon stays 18 logical units wide whatever the badge size.
    QSvgRenderer(QStringLiteral(":/icons/program.svg"))
        .render(&painter,
                QRectF(rect.center().x() - icon / 2.0, rect.center().y() - icon / 2.0, icon, icon));
    return pixmap;
}

QPixmap ProgressTrackPicture(QSize size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    // The track takes its colours from the current look, while the fill's colours are fixed.
    const TLookColours& look = LookColours();
    gradient.setColorAt(0, look.TrackFrom);
    gradient.setColorAt(1, look.TrackTo);
    painter.setPen(QPen(look.TrackEdge, 1));
    painter.setBrush(gradient);
    // Same inset and corner radius as in ProgressFillPicture, so a fill of equal size covers the
    // track exactly.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    return pixmap;
}

QPixmap ProgressFillPicture(QSize size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(110, 168, 240));
    gradient.setColorAt(0.5, QColor(61, 127, 217));
    gradient.setColorAt(1, QColor(42, 104, 190));
    painter.setPen(QPen(QColor(31, 85, 160), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // A faint highlight inside the rim over the upper half, drawn last so that it lies on top of
    // the blue.
    painter.drawRoundedRect(QRectF(3, 2, size.width() - 6, size.height() / 2.0 - 2), 3, 3);
    return pixmap;
}
