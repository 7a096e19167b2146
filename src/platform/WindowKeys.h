#pragma once

class QWidget;

// The keys a desktop user expects of an application window.
class WindowKeys
{
public:
    // Escape closes the window unless a widget inside takes the key first (an open find bar).
    static void closeOnEscape(QWidget &window);
};
