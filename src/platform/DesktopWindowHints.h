#pragma once

class QWidget;

// What the window manager is told of a top-level window beyond Qt's own flags (the EWMH
// states of X11, under XWayland too): whether the taskbar and pager list it, and whether it is
// on every workspace. Without an X11 display nothing is sent.
class DesktopWindowHints
{
public:
    struct Hints {
        bool skipTaskbar = false;
        bool onAllWorkspaces = false;
        bool operator==(const Hints &) const = default;
    };

    // For a window about to be mapped: written as its properties, which the window manager
    // reads when it takes the window on.
    static void writeBeforeMapping(QWidget &window, Hints hints);
    // For a mapped window: asks the window manager to change its state to these hints; a window
    // that leaves every workspace stays on the one in view.
    static void request(QWidget &window, Hints hints, bool leavingAllWorkspaces = false);
};
