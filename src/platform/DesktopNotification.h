#pragma once

#include <QString>

// A message in the desktop's notification area, through the freedesktop.org notification
// service of the session bus. Nothing happens without a session bus or such a service.
class DesktopNotification
{
public:
    static void show(const QString &summary, const QString &body);
};
