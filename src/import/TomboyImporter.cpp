/*
 * Reads Gnote and Tomboy ".note" XML files. scan() lists the folder's *.note files by name and
 * passes each file's bytes to readNote. readNote walks the XML once: plainContent turns
 * <note-content> into plain text, and the loop picks up position, size, open-on-startup and the
 * template tag. Files that cannot be read or parsed are listed as skipped; templates are dropped
 * without a line. Each kept note's id is its file name without the extension.
 */
#include "TomboyImporter.h"

#include "import/ImportText.h"
#include "import/XdgFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The mixed content of <note-content> as plain text: markup dropped, list items as "- "
// lines (indented by nesting), checked or unchecked items as "[x] " and "[ ] ".
QString plainContent(QXmlStreamReader &xml)
{
    // Consumes the reader up to the closing note-content, so readNote's own loop carries on after
    // it. If that end never comes, it returns what it has gathered.
    QString text;
    int listDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("list")) {
                ++listDepth;
            } else if (xml.name() == QLatin1String("list-item")) {
                // Each item starts on a new line unless the text is empty or already ends in one.
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    text += u'\n';
                // The first list level is not indented, and each deeper level adds two spaces.
                // Example: an item in a list inside a list gets "  - ". max() keeps an item
                // outside any list unindented.
                text += QString(2 * std::max(0, listDepth - 1), u' ');
                const auto checked = xml.attributes().value(QLatin1String("checked"));
                // With no "checked" attribute the item is a bullet. Any value other than "true"
                // counts as unchecked.
                if (checked.isNull())
                    text += QStringLiteral("- ");
                else
                    text += checked == QLatin1String("true") ? QStringLiteral("[x] ")
                                                             : QStringLiteral("[ ] ");
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("note-content"))
                break;
            if (xml.name() == QLatin1String("list"))
                --listDepth;
        }
    }
    return text;
}

std::optional<int> integer(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed; anything else that is not an integer gives nullopt.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TomboyImporter TomboyImporter::gnote()
{
    return {QStringLiteral("gnote"), QStringLiteral("Gnote"),
            XdgFolder::data() + QStringLiteral("/gnote")};
}

TomboyImporter TomboyImporter::tomboy()
{
    return {QStringLiteral("tomboy"), QStringLiteral("Tomboy"),
            XdgFolder::data() + QStringLiteral("/tomboy")};
}

std::optional<ImportedNote> TomboyImporter::readNote(const QByteArray &bytes, QString &error)
{
    // The reader decodes the text as the XML declaration says (UTF-8 when it says nothing).
    QXmlStreamReader xml(bytes);
    ImportedNote note;
    // Notes stay closed unless open-on-startup says "true", in any case.
    note.open = false;
    bool sawNote = false;
    bool sawContent = false;
    bool isTemplate = false;
    std::optional<int> x, y, width, height;
    while (!xml.atEnd()) {
        // Only start elements are looked at. readElementText consumes the whole element it reads.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("note")) {
            sawNote = true;
        } else if (name == QLatin1String("note-content")) {
            note.text = plainContent(xml);
            sawContent = true;
        } else if (name == QLatin1String("tag")) {
            // Any one of several tags being "system:template" marks the note as a template.
            isTemplate |= xml.readElementText() == QLatin1String("system:template");
        } else if (name == QLatin1String("open-on-startup")) {
            note.open = xml.readElementText().trimmed().compare(QLatin1String("true"),
                                                                Qt::CaseInsensitive) == 0;
        } else if (name == QLatin1String("x")) {
            x = integer(xml.readElementText());
        } else if (name == QLatin1String("y")) {
            y = integer(xml.readElementText());
        } else if (name == QLatin1String("width")) {
            width = integer(xml.readElementText());
        } else if (name == QLatin1String("height")) {
            height = integer(xml.readElementText());
        }
    }
    // Checked before the template test, so a broken template file is reported as an error rather
    // than dropped.
    if (xml.hasError() || !sawNote || !sawContent) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("not a note");
        return std::nullopt;
    }
    // nullopt with `error` left empty is how scan tells a template from a failure.
    if (isTemplate)
        return std::nullopt;
    if (x && y)
        note.topLeft = QPoint(*x, *y);
    // A size is kept only when both sides are positive integers.
    if (width && height && *width > 0 && *height > 0)
        note.size = QSize(*width, *height);
    return note;
}

ImportScan TomboyImporter::scan() const
{
    ImportScan scan;
    const QDir directory(m_folder);
    const QStringList files =
        directory.entryList({QStringLiteral("*.note")}, QDir::Files, QDir::Name);
    // Any .note file marks the source as found, even one that later fails to read.
    scan.found = !files.isEmpty();
    for (const QString &name : files) {
        const QString path = directory.filePath(name);
        QString reason;
        const auto bytes = ImportText::readFile(path, reason);
        if (!bytes) {
            scan.skipped.append(path + QStringLiteral(": ") + reason);
            continue;
        }
        QString error;
        auto note = readNote(*bytes, error);
        // `error` is tested first: a non-empty error means a failure, while nullopt with no error
        // is a template.
        if (!error.isEmpty()) {
            scan.skipped.append(path + QStringLiteral(": ") + error);
            continue;
        }
        if (!note)
            continue; // a template is not a note of the user's
        note->id = QFileInfo(name).completeBaseName();
        scan.notes.append(std::move(*note));
    }
    return scan;
}
