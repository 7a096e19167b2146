#pragma once

#include <QIcon>

// The application's icon: scalable for the tray, and drawn once at the sizes a task bar shows
// for the windows. Left to the scalable one, Qt would draw each note window's icon anew at up
// to 128 pixels and send it to the X server as the window is made; desktops that know the
// application show its themed icon instead.
namespace ApplicationIcon {
QIcon scalable();
QIcon forWindows();
} // namespace ApplicationIcon
