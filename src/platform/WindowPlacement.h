#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where one of the application's own windows opens: whole on the screen of the window it was
// called from, centred on that window.
class WindowPlacement
{
public:
    // Sizes and places the window before it is shown. The caller is the window the command came
    // from (the key note); without one the window goes to the screen under the pointer.
    static void placeForCaller(QWidget &window, const QWidget *caller);
    // The frame for a window that wants `wanted`, given the caller's frame (null: none) and the
    // screen's available area; `decoration` is what the window manager adds around it.
    static QRect placement(QSize wanted, QRect callerFrame, QRect available, QMargins decoration);
};
