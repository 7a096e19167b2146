#pragma once

#include <QString>

#include <functional>

// Qt ends the process with exit() when the connection to the X server breaks (the display
// server died, or the session ended without signalling us first): no event loop end, no
// destructors. Its last word is a warning, which this catches to run one last call first.
class DisplayLossWatch
{
public:
    static void install(std::function<void()> onDisplayLost);
    // Whether a message is the one Qt writes when the display is lost.
    static bool announcesDisplayLoss(const QString &message);
};
