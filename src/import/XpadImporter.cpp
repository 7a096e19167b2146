/*
 * Reads Xpad pads from two folders, the XDG config one and then ~/.xpad, into one scan. In each
 * folder, every "info-*" file holds a pad's settings as "key value" lines, and its "content" key
 * names the sibling file holding the text. A "default-style" file supplies colours and a font for
 * pads that follow the default style. Info files that cannot be read, content names that are not
 * plain file names, and files that cannot be read or are not UTF-8 are listed as skipped.
 */
#include "XpadImporter.h"

#include "import/ImportText.h"
#include "import/XdgFolder.h"

#include <QDir>
#include <QHash>

namespace {

using Settings = QHash<QString, QString>;

// The key is everything before the first space, and the value the rest, trimmed. Example: "x 120"
// gives x = "120". A line with no space, or one that starts with a space, is dropped; a repeated
// key keeps its last value.
Settings parseSettings(const QString &text)
{
    Settings settings;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        if (space > 0)
            settings.insert(line.left(space).toString(), line.mid(space + 1).trimmed().toString());
    }
    return settings;
}

std::optional<int> number(const Settings &settings, const QString &key)
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and gives nullopt.
    const int value = settings.value(key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A pad that follows the default style shows the default's colours or font, whatever its own
// lines still say.
QString styled(const Settings &pad, const Settings &defaults, const QString &follow,
               const QString &key)
{
    // The follow flag must be exactly "1". When the defaults lack the key, the pad's own value is
    // used.
    if (pad.value(follow) == QLatin1String("1") && defaults.contains(key))
        return defaults.value(key);
    return pad.value(key);
}

} // namespace

XpadImporter::XpadImporter()
    : m_folders{XdgFolder::config() + QStringLiteral("/xpad"),
                QDir::homePath() + QStringLiteral("/.xpad")}
{}

ImportScan XpadImporter::scan() const
{
    ImportScan scan;
    for (const QString &folder : m_folders)
        scanFolder(folder, scan);
    return scan;
}

void XpadImporter::scanFolder(const QString &folder, ImportScan &scan) const
{
    const QDir directory(folder);
    // Readable limits this list to the files that can be opened. The next list drops that filter,
    // so it holds every info-* file; the names found only there are reported as unreadable.
    const QStringList infoFiles =
        directory.entryList({QStringLiteral("info-*")},
                            QDir::Files | QDir::Readable | QDir::System | QDir::Hidden, QDir::Name);
    const QStringList unreadable = directory.entryList(
        {QStringLiteral("info-*")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    // A folder with no info-* files does not mark Xpad as found.
    if (unreadable.isEmpty())
        return;
    scan.found = true;
    for (const QString &name : unreadable) {
        if (!infoFiles.contains(name))
            scan.skipped.append(directory.filePath(name) + QStringLiteral(": cannot be read"));
    }
    QString reason;
    Settings defaults;
    // A missing default-style file leaves the defaults empty. One that is not UTF-8 parses as
    // empty text, also with no skipped line.
    if (const auto bytes =
            ImportText::readFile(directory.filePath(QStringLiteral("default-style")), reason))
        defaults = parseSettings(ImportText::utf8(*bytes).value_or(QString()));
    for (const QString &name : infoFiles) {
        const QString infoPath = directory.filePath(name);
        const auto infoBytes = ImportText::readFile(infoPath, reason);
        // nullopt both when the file cannot be read and when it is not UTF-8. The message then
        // depends on which one happened.
        const auto infoText = infoBytes ? ImportText::utf8(*infoBytes) : std::nullopt;
        if (!infoText) {
            scan.skipped.append(infoPath + QStringLiteral(": ") +
                                (infoBytes ? QStringLiteral("not UTF-8") : reason));
            continue;
        }
        const Settings pad = parseSettings(*infoText);
        const QString content = pad.value(QStringLiteral("content"));
        // The content file is always a sibling; a path would read outside the folder.
        if (content.isEmpty() || content.contains(u'/') || content.startsWith(u'.')) {
            scan.skipped.append(infoPath + QStringLiteral(": names no content file"));
            continue;
        }
        const QString contentPath = directory.filePath(content);
        const auto contentBytes = ImportText::readFile(contentPath, reason);
        if (!contentBytes) {
            scan.skipped.append(contentPath + QStringLiteral(": ") + reason);
            continue;
        }
        // Xpad writes its text as GTK holds it: UTF-8.
        const auto text = ImportText::utf8(*contentBytes);
        if (!text) {
            scan.skipped.append(contentPath + QStringLiteral(": not UTF-8"));
            continue;
        }
        ImportedNote note;
        // The id is the info file's name, e.g. "info-ABC", and stays the same across imports.
        note.id = name;
        note.text = *text;
        const QString follow = QStringLiteral("follow_color");
        note.background = ImportText::colour(styled(pad, defaults, follow, QStringLiteral("back")));
        note.textColour = ImportText::colour(styled(pad, defaults, follow, QStringLiteral("text")));
        ImportText::splitFontDescription(
            styled(pad, defaults, QStringLiteral("follow_font"), QStringLiteral("fontname")),
            note.fontFamily, note.fontSize);
        const auto x = number(pad, QStringLiteral("x"));
        const auto y = number(pad, QStringLiteral("y"));
        // A position needs both numbers; a size also needs both sides positive.
        if (x && y)
            note.topLeft = QPoint(*x, *y);
        const auto width = number(pad, QStringLiteral("width"));
        const auto height = number(pad, QStringLiteral("height"));
        if (width && height && *width > 0 && *height > 0)
            note.size = QSize(*width, *height);
        // A pad is open unless its "hidden" value is exactly "1".
        note.open = pad.value(QStringLiteral("hidden")) != QLatin1String("1");
        scan.notes.append(std::move(note));
    }
}
