/*
 * Provides the application's SVG icon from resources, and a copy drawn once at 16 and 32 pixels
 * for window icons.
 */
#include "ApplicationIcon.h"

QIcon ApplicationIcon::scalable()
{
    return QIcon(QStringLiteral(":/io.github.notelark.Notelark.svg"));
}

QIcon ApplicationIcon::forWindows()
{
    const QIcon original = scalable();
    QIcon icon;
    for (const int side : {16, 32})
        icon.addPixmap(original.pixmap(side));
    return icon;
}
