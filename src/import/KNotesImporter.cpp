/*
 * Imports KNotes from two kinds of store. The first is a folder of MIME messages, one per note,
 * under the XDG data folder. The second is iCalendar files at three fixed paths. scan() handles
 * the messages first and then each calendar, appending everything to one ImportScan. A message
 * goes through readHeaders, transfer decoding, charset decoding and optional HTML stripping, with
 * the decoded Subject put in front as a title. A calendar is unfolded, and each VJOURNAL block
 * becomes a note with its UID as the id.
 */
#include "KNotesImporter.h"

#include "import/ImportText.h"
#include "import/XdgFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Headers {
    // A header that repeats keeps only its last value, because insert replaces the earlier one.
    QHash<QByteArray, QByteArray> values; // names lower-cased, folded lines joined
};

// Splits a message at its first empty line; nullopt when it has no header at all.
std::optional<Headers> readHeaders(const QByteArray &bytes, QByteArray &body)
{
    // The headers end at whichever blank line comes first, in LF or CRLF form. For "A:
    // b\r\n\r\nhi" no "\n\n" exists, so end is 4 and the body is "hi". With no blank line at all,
    // the whole input is headers and the body is empty.
    qsizetype end = bytes.indexOf("\n\n");
    qsizetype bodyStart = end + 2;
    const qsizetype crlfEnd = bytes.indexOf("\r\n\r\n");
    if (crlfEnd >= 0 && (end < 0 || crlfEnd < end)) {
        end = crlfEnd;
        bodyStart = crlfEnd + 4;
    }
    if (end < 0) {
        end = bytes.size();
        bodyStart = bytes.size();
    }
    Headers headers;
    QByteArray lastName;
    for (QByteArray line : bytes.left(end).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A line starting with a space or tab continues the previous header, joined with one
        // space.
        if (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t') && !lastName.isEmpty()) {
            headers.values[lastName] += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // One line that is not "Name: value" rejects the whole input, which is how a file that is
        // not a message gets refused. A leading blank line gives an empty header line and fails
        // here too.
        if (colon <= 0 || line.left(colon).contains(' '))
            return std::nullopt;
        lastName = line.left(colon).trimmed().toLower();
        headers.values.insert(lastName, line.mid(colon + 1).trimmed());
    }
    if (headers.values.isEmpty())
        return std::nullopt;
    body = bytes.mid(bodyStart);
    return headers;
}

// Returns the first ';'-separated part that starts with `name=` in any case, with its quotes
// removed. `name` must be given in lower case. `text/plain; charset="ISO-8859-1"` gives
// ISO-8859-1.
QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &part : header.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith(name + '='))
            return trimmed.mid(name.size() + 1).replace('"', "");
    }
    return {};
}

// "=\n" and "=\r\n" are soft line breaks and vanish, and "=41" becomes 'A'. An '=' followed by
// non-hex characters, or with fewer than two bytes after it, is kept as it is.
QByteArray fromQuotedPrintable(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            ++i;
        } else if (i + 2 < bytes.size() && bytes.at(i + 1) == '\r' && bytes.at(i + 2) == '\n') {
            i += 2;
        } else if (i + 2 < bytes.size()) {
            bool ok = false;
            const int value = bytes.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// "=?UTF-8?B?…?=" and "=?…?Q?…?=" words of a header.
QString decodedHeader(const QByteArray &value)
{
    // Without encoded words the header is read as UTF-8, falling back to Latin-1 if that fails.
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([BbQq])\?([^?]*)\?=)"));
    const QString raw = QString::fromLatin1(value);
    if (!raw.contains(QLatin1String("=?")))
        return ImportText::utf8(value).value_or(raw);
    QString result;
    qsizetype last = 0;
    auto matches = word.globalMatch(raw);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString between = raw.mid(last, match.capturedStart() - last);
        // Whitespace between two encoded words is dropped; text before the first word is always
        // kept.
        if (!between.trimmed().isEmpty() || last == 0)
            result += between;
        QByteArray encoded = match.captured(3).toLatin1();
        QByteArray bytes;
        if (match.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            bytes = QByteArray::fromBase64(encoded);
        else
            bytes = fromQuotedPrintable(encoded.replace('_', ' '));
        // An unknown charset or invalid bytes make that word empty rather than failing the header.
        result += ImportText::inCharset(bytes, match.captured(1).toLatin1()).value_or(QString());
        last = match.capturedEnd();
    }
    return result + raw.mid(last);
}

// iCalendar text values: \n, \N, \, \; and \\ escapes.
QString unescaped(const QString &value)
{
    // A backslash takes the next character literally, except n or N, which becomes a newline. A
    // lone trailing backslash is kept.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

// The title goes on its own first line unless it is empty or the body already starts with it.
// Title "Shopping" with body "milk" gives "Shopping\nmilk"; with body "Shopping list" the body is
// unchanged.
QString withTitle(const QString &title, const QString &body)
{
    if (title.isEmpty() || body.startsWith(title))
        return body;
    return body.isEmpty() ? title : title + u'\n' + body;
}

} // namespace

KNotesImporter::KNotesImporter()
    : m_notesFolder(XdgFolder::data() + QStringLiteral("/notes")),
      m_calendars{XdgFolder::data() + QStringLiteral("/knotes/notes.ics"),
                  QDir::homePath() + QStringLiteral("/.kde/share/apps/knotes/notes.ics"),
                  QDir::homePath() + QStringLiteral("/.kde4/share/apps/knotes/notes.ics")}
{}

std::optional<ImportedNote> KNotesImporter::readMessage(const QByteArray &bytes, QString &reason)
{
    QByteArray body;
    const auto headers = readHeaders(bytes, body);
    if (!headers) {
        reason = QStringLiteral("not a MIME message");
        return std::nullopt;
    }
    // A message without Content-Type counts as plain text; any type outside text/ is refused.
    const QByteArray contentType = headers->values.value("content-type", "text/plain");
    if (!contentType.trimmed().toLower().startsWith("text/")) {
        reason = QStringLiteral("holds no text (%1)").arg(QString::fromLatin1(contentType));
        return std::nullopt;
    }
    const QByteArray encoding =
        headers->values.value("content-transfer-encoding").trimmed().toLower();
    // Any other transfer encoding, such as 7bit or 8bit, leaves the body as it is.
    if (encoding == "base64")
        body = QByteArray::fromBase64(body);
    else if (encoding == "quoted-printable")
        body = fromQuotedPrintable(body);
    QByteArray charset = parameter(contentType, "charset");
    if (charset.isEmpty())
        charset = "UTF-8";
    const auto text = ImportText::inCharset(body, charset);
    if (!text) {
        reason = QStringLiteral("not valid %1").arg(QString::fromLatin1(charset));
        return std::nullopt;
    }
    ImportedNote note;
    QString plain = *text;
    // For HTML, <br> and </p> become newlines and then every tag is removed. Entities stay as
    // written.
    if (contentType.toLower().contains("text/html")) {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        plain.replace(QRegularExpression(QStringLiteral("<br\\s*/?>|</p>"),
                                         QRegularExpression::CaseInsensitiveOption),
                      QStringLiteral("\n"));
        plain.remove(tags);
    }
    // No id is set here; scanMessages takes it from the file name.
    note.text = withTitle(decodedHeader(headers->values.value("subject")), plain);
    return note;
}

QList<ImportedNote> KNotesImporter::readCalendar(const QString &text)
{
    QList<ImportedNote> notes;
    QString unfolded = text;
    // CRLF becomes LF, then each line starting with a space or tab is joined to the one before.
    unfolded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unfolded.replace(QLatin1String("\n "), QString()).replace(QLatin1String("\n\t"), QString());
    std::optional<ImportedNote> current;
    QString summary;
    for (const QString &line : unfolded.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // The property name is the part before the first ';' parameter, upper-cased. A line
        // without a colon has the whole line as its name and an empty value.
        const QString name = line.left(colon).section(u';', 0, 0).toUpper();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1);
        if (name == QLatin1String("BEGIN") && value == QLatin1String("VJOURNAL")) {
            // A new BEGIN starts a fresh note and clears the summary.
            current = ImportedNote();
            summary.clear();
        } else if (!current) {
            continue;
        } else if (name == QLatin1String("END") && value == QLatin1String("VJOURNAL")) {
            // The summary is applied only at END, so a block that never ends adds no note.
            current->text = withTitle(summary, current->text);
            notes.append(*current);
            current.reset();
        } else if (name == QLatin1String("UID")) {
            current->id = value;
        } else if (name == QLatin1String("SUMMARY")) {
            summary = unescaped(value);
        } else if (name == QLatin1String("DESCRIPTION")) {
            current->text = unescaped(value);
        }
    }
    return notes;
}

void KNotesImporter::scanMessages(ImportScan &scan) const
{
    QDirIterator files(m_notesFolder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info(path);
        // Maildir's own and Akonadi's hidden bookkeeping files are not notes.
        if (info.fileName().startsWith(u'.') || info.absolutePath().endsWith(QLatin1String("/tmp")))
            continue;
        scan.found = true;
        QString reason;
        const auto bytes = ImportText::readFile(path, reason);
        auto note = bytes ? readMessage(*bytes, reason) : std::nullopt;
        if (!note) {
            scan.skipped.append(path + QStringLiteral(": ") + reason);
            continue;
        }
        // Maildir appends flags after a colon as the message is read or marked.
        note->id = info.fileName().section(u':', 0, 0);
        scan.notes.append(std::move(*note));
    }
}

void KNotesImporter::scanCalendar(const QString &path, ImportScan &scan) const
{
    if (!QFileInfo::exists(path))
        return;
    scan.found = true;
    QString reason;
    const auto bytes = ImportText::readFile(path, reason);
    // iCalendar is UTF-8 by definition.
    const auto text = bytes ? ImportText::utf8(*bytes) : std::nullopt;
    if (!text || !text->contains(QLatin1String("BEGIN:VCALENDAR"))) {
        scan.skipped.append(path + QStringLiteral(": ") +
                            (!bytes  ? reason
                             : !text ? QStringLiteral("not UTF-8")
                                     : QStringLiteral("not an iCalendar file")));
        return;
    }
    for (ImportedNote &note : readCalendar(*text)) {
        // An entry without a UID has no stable id to import by, so it is skipped.
        if (note.id.isEmpty()) {
            scan.skipped.append(path + QStringLiteral(": a journal entry without UID"));
            continue;
        }
        scan.notes.append(std::move(note));
    }
}

ImportScan KNotesImporter::scan() const
{
    ImportScan scan;
    // `found` ends up true if the notes folder holds any note file or any calendar file exists.
    scanMessages(scan);
    for (const QString &calendar : m_calendars)
        scanCalendar(calendar, scan);
    return scan;
}
