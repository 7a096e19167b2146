/*
 * Exports a note to a text file. It runs the save panel modally, proposing a name made from the
 * note's start, and writes the text as UTF-8 through an atomic write. A cancelled panel, or one
 * without a path, gives no result. A failed write beeps, logs the error and is returned to the
 * caller.
 */
#include "NoteExport.h"

#include "platform/AtomicFile.h"
#include "platform/Beeper.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"

#include <QCoreApplication>

namespace {

constexpr qsizetype titleLength = 30;

// Characters that some file system or file manager refuses in a name.
bool unsafeInFileName(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
           QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

std::optional<NoteExport::Failure> NoteExport::exportText(const QString &text, SavePanel &panel,
                                                          Beeper &beeper)
{
    const SavePanelRequest request{
        QStringLiteral("txt"), QCoreApplication::translate("NoteExport", "Export Note"),
        QCoreApplication::translate("NoteExport", "Text files (*.txt)"), proposedFileName(text)};
    const SavePanelResult result = panel.runModal(request);
    // Cancelling is no failure: the caller hears nothing.
    if (!result.accepted || !result.path)
        return std::nullopt;
    QString error;
    if (writeText(text, *result.path, &error))
        return std::nullopt;
    beeper.beep();
    Log::line(QStringLiteral("unable to save file: %1").arg(error));
    return Failure{*result.path, error};
}

bool NoteExport::writeText(const QString &text, const QString &path, QString *error)
{
    return AtomicFile::write(path, text.toUtf8(), error);
}

QString NoteExport::proposedFileName(const QString &text)
{
    QString title = text.trimmed().left(titleLength);
    // First 30 characters of the trimmed text, cut at the first newline: "  Shopping list\nmilk"
    // gives "Shopping list".
    title = title.left(title.indexOf(u'\n') < 0 ? title.size() : title.indexOf(u'\n'));
    for (QChar &c : title) {
        if (unsafeInFileName(c))
            c = u' ';
    }
    // Replaced characters become blanks, which simplified() then collapses: "a/b" becomes "a b",
    // and "a//b" also becomes "a b".
    title = title.simplified();
    // A leading dot would hide the file; trailing dots and blanks some file systems drop.
    while (title.startsWith(u'.'))
        title.remove(0, 1);
    while (title.endsWith(u'.') || title.endsWith(u' '))
        title.chop(1);
    title = title.trimmed();
    // The fallback name is translated, so it follows the user's language.
    return (title.isEmpty() ? QCoreApplication::translate("NoteExport", "Note") : title) +
           QStringLiteral(".txt");
}
