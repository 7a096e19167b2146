#include "NoteSummary.h"

#include "store/StickiePlistKeys.h"

QString NoteSummary::forRecord(const QVariantMap &record, const NoteText::Decrypt &decrypt)
{
    if (!record.contains(StickiePlistKey::text))
        return QStringLiteral("No text");
    return forText(NoteText::plainTextOf(record, decrypt).value_or(QString()));
}

QString NoteSummary::forText(const QString &plain)
{
    QString summary = plain.trimmed();
    // Runs of spaces inside stay as they are, and a CR LF pair gives two spaces.
    summary.replace(u'\r', u' ');
    summary.replace(u'\n', u' ');
    return summary.left(maximumLength);
}
