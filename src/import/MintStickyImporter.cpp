/*
 * Reads Sticky's single JSON file into notes. scan() opens the file and walks each array member of
 * its top-level object as a group. Every entry in a group whose "text" is a string becomes a note:
 * its text starts with the group name in brackets, then the title if there is one. Colour,
 * position and size come from the entry's other keys. A missing file gives an empty scan with
 * found left false; a file that does not parse, or is not an object, gives one skipped line.
 */
#include "MintStickyImporter.h"

#include "import/JsonFile.h"
#include "import/NoteColourName.h"
#include "import/XdgFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

MintStickyImporter::MintStickyImporter()
    : m_file(XdgFolder::config() + QStringLiteral("/sticky/notes.json"))
{}

ImportScan MintStickyImporter::scan() const
{
    ImportScan scan;
    // With found still false, sourcesFound does not list Sticky at all.
    if (!QFileInfo::exists(m_file))
        return scan;
    scan.found = true;
    QString reason;
    const auto document = JsonFile::read(m_file, reason);
    // The reason from JsonFile::read is used only when nothing was parsed; a parsed non-object
    // gets its own message.
    if (!document || !document->isObject()) {
        scan.skipped.append(m_file + QStringLiteral(": ") +
                            (document ? QStringLiteral("not an object of groups") : reason));
        return scan;
    }
    const QJsonObject groups = document->object();
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (!group->isArray())
            continue; // settings kept beside the groups
        // Counted from 1 and bumped before any check, so a skipped entry keeps its position, e.g.
        // "note 2 of group \"Work\"".
        int index = 0;
        for (const QJsonValue &value : group->toArray()) {
            ++index;
            const QJsonObject entry = value.toObject();
            if (!value.isObject() || !entry.value(QLatin1String("text")).isString()) {
                scan.skipped.append(QStringLiteral("%1: note %2 of group \"%3\" has no text")
                                        .arg(m_file)
                                        .arg(index)
                                        .arg(group.key()));
                continue;
            }
            ImportedNote note;
            // Sticky keeps no id: the group and the text (by its hash) tell a note again.
            note.id = group.key();
            // The group survives as the note's first line, so notes of one group find
            // each other by a search.
            QString text = u'[' + group.key() + QStringLiteral("]\n");
            const QString title = entry.value(QLatin1String("title")).toString();
            if (!title.isEmpty())
                text += title + u'\n';
            note.text = text + entry.value(QLatin1String("text")).toString();
            note.colourName =
                NoteColourName::forName(entry.value(QLatin1String("color")).toString());
            const QJsonValue x = entry.value(QLatin1String("x"));
            const QJsonValue y = entry.value(QLatin1String("y"));
            // Both coordinates must be JSON numbers, or the note keeps no position.
            if (x.isDouble() && y.isDouble())
                note.topLeft = QPoint(x.toInt(), y.toInt());
            note.size = JsonFile::sizeOf(entry);
            scan.notes.append(std::move(note));
        }
    }
    return scan;
}
