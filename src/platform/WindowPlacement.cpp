#include "WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// What a window manager usually puts around a window before it has told us: a title bar and
// thin borders.
const QMargins typicalDecoration(4, 30, 4, 4);

QScreen *screenFor(const QWidget *caller)
{
    if (caller && caller->screen())
        return caller->screen();
    if (QScreen *underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

} // namespace

void WindowPlacement::placeForCaller(QWidget &window, const QWidget *caller)
{
    QScreen *screen = screenFor(caller);
    if (!screen)
        return;
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins measured(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QMargins decoration =
        window.isVisible() && !measured.isNull() ? measured : typicalDecoration;
    const QSize wanted = window.size().expandedTo(window.sizeHint());
    const QRect callerFrame = caller ? caller->frameGeometry() : QRect();
    const QRect place = placement(wanted, callerFrame, screen->availableGeometry(), decoration);
    window.resize(place.size());
    // A window's position is that of its frame.
    window.move(place.topLeft() - QPoint(decoration.left(), decoration.top()));
}

QRect WindowPlacement::placement(QSize wanted, QRect callerFrame, QRect available,
                                 QMargins decoration)
{
    const QRect room = available.marginsRemoved(decoration);
    const QSize size = wanted.boundedTo(room.size()).expandedTo(QSize(1, 1));
    QRect place(QPoint(), size);
    place.moveCenter(callerFrame.isValid() ? callerFrame.center() : room.center());
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - size.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - size.height() + 1));
    return place;
}
