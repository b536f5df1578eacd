// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/splash_form.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
// Shows a picture with soft edges in a frameless window that takes no input.
// DesktopComposesWindows is asked once, in the constructor, and its answer steers both showEvent
// and paintEvent: either the desktop blends the window, or the picture is painted over a screen
// grab. Draw builds Surface_ from Picture_ and schedules a repaint, and Timer1 repeats this every
// second. Until the first Draw, paintEvent has only the background to paint.
#define VELTRANE_XCB 1
#endif

namespace {

// Whether the desktop blends see-through windows with what lies behind them. On X11 only a
// running compositing manager does; elsewhere the system always does.
bool DesktopComposesWindows() {
#ifdef VELTRANE_XCB
    // Tested at run time, because a build with xcb support can also run on another platform such
    // as Wayland.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr) {
            return false;
        }
        xcb_connection_t* connection = x11->connection();
        // By X11 convention a compositing manager owns this selection, where the final 0 is the
        // screen number.
        constexpr char Name[] = "_NET_WM_CM_S0";
        // The argument 1 asks only for an existing atom, so XCB_NONE below means that no client
        // has ever used the name. The length leaves out the terminating zero.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof Name - 1, Name), nullptr);
        if (atom == nullptr) {
            return false;
        }
        const xcb_atom_t selection = atom->atom;
        // xcb allocates replies with malloc and leaves freeing them to the caller.
        std::free(atom);
        if (selection == XCB_NONE) {
            return false;
        }
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool composed = owner != nullptr && owner->owner != XCB_NONE;
        std::free(owner);
        return composed;
    }
#endif
    return true;
}

}  // namespace

QImage BuildSplashBitmap(const QImage& picture) {
    // Colours not yet weighted by alpha, so that the loop below applies it exactly once.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage surface(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Red 200 at alpha 128 gives 25600 >> 8 = 100. No channel can exceed its alpha, as the
            // premultiplied format requires.
            out[x] =
                qRgba((qRed(in[x]) * a) >> 8, (qGreen(in[x]) * a) >> 8, (qBlue(in[x]) * a) >> 8, a);
        }
    }
    return surface;
}

TSplashForm::TSplashForm(const QString& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      Composed_(DesktopComposesWindows()) {
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (Composed_) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // A missing or damaged picture leaves the window empty; the start goes on.
    Picture_.load(picture, "PNG");
    setFixedSize(Picture_.isNull() ? QSize(449, 65) : Picture_.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Relies on the fixed size set above, since rect().center() is half of it.
        move(screen->geometry().center() - rect().center());
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    Timer1->start();
}

bool TSplashForm::Draw() {
    if (Picture_.isNull()) {
        return false;
    }
    // From the stored colours every time, so every drawing is the same picture.
    Surface_ = BuildSplashBitmap(Picture_);
    update();
    return true;
}

void TSplashForm::Timer1Timer() {
    Draw();
}

void TSplashForm::showEvent(QShowEvent* event) {
    // Without a compositing desktop the soft edges are blended here, over what lay behind.
    if (!Composed_ && Behind_.isNull()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Taken before the window appears, or the grab would contain the splash itself. A
            // later show keeps the first grab.
            Behind_ = screen->grabWindow(0, x(), y(), width(), height());
        }
    }
    QWidget::showEvent(event);
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Composed_) {
        // Source mode replaces the pixels; with the usual blending, a transparent fill would
        // change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (!Behind_.isNull()) {
        painter.drawPixmap(0, 0, Behind_);
    } else {
        painter.fillRect(rect(), palette().window());
    }
    if (!Surface_.isNull()) {
        painter.drawImage(0, 0, Surface_);
    }
}
