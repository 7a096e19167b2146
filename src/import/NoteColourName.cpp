/*
 * Maps another app's colour word to one of the store's colour names through a fixed table,
 * ignoring case and surrounding spaces.
 */
#include "NoteColourName.h"

#include <QHash>

QString NoteColourName::forName(const QString &name)
{
    // Some words merge into a nearer name: "cyan" gives Blue, "teal" Green, "charcoal" Gray,
    // "magenta" Pink.
    static const QHash<QString, QString> names = {
        {QStringLiteral("yellow"), QStringLiteral("Yellow")},
        {QStringLiteral("blue"), QStringLiteral("Blue")},
        {QStringLiteral("cyan"), QStringLiteral("Blue")},
        {QStringLiteral("teal"), QStringLiteral("Green")},
        {QStringLiteral("brown"), QStringLiteral("Brown")},
        {QStringLiteral("gray"), QStringLiteral("Gray")},
        {QStringLiteral("grey"), QStringLiteral("Gray")},
        {QStringLiteral("charcoal"), QStringLiteral("Gray")},
        {QStringLiteral("green"), QStringLiteral("Green")},
        {QStringLiteral("orange"), QStringLiteral("Orange")},
        {QStringLiteral("pink"), QStringLiteral("Pink")},
        {QStringLiteral("magenta"), QStringLiteral("Pink")},
        {QStringLiteral("purple"), QStringLiteral("Purple")},
        {QStringLiteral("red"), QStringLiteral("Red")},
        {QStringLiteral("white"), QStringLiteral("White")},
    };
    // Example: " Grey " becomes "grey", which gives "Gray"; a word not in the table gives an empty
    // QString.
    return names.value(name.trimmed().toLower());
}
