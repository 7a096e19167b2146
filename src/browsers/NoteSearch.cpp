#include "NoteSearch.h"

TextRange NoteSearch::extendRange(TextRange range, const QString &string, qint32 count)
{
    qsizetype start = range.location - count;
    qsizetype before = count;
    if (start < 0) {
        start = 0;
        before = 0;
    }
    qsizetype size = before + range.length + count;
    if (start + size >= string.size())
        size = string.size() - start;
    return {start, size};
}

QString NoteSearch::oneLine(QString context)
{
    context.replace(QStringLiteral("\n"), QStringLiteral(" "));
    context.replace(QStringLiteral("\r"), QStringLiteral(" "));
    context.replace(QStringLiteral("  "), QStringLiteral(" "));
    return context;
}

std::optional<QString> NoteSearch::contextOfFirstHit(const QString &plain, const QString &term)
{
    if (term.isEmpty())
        return std::nullopt;
    const qsizetype location = plain.indexOf(term, 0, Qt::CaseInsensitive);
    if (location < 0)
        return std::nullopt;
    const TextRange window = extendRange({location, term.size()}, plain, contextCount);
    return oneLine(plain.mid(window.location, window.length));
}

std::optional<QString> NoteSearch::contextInRecord(const QVariantMap &record, const QString &term,
                                                   const NoteText::Decrypt &decrypt)
{
    if (term.isEmpty())
        return std::nullopt;
    return contextOfFirstHit(NoteText::plainTextOf(record, decrypt).value_or(QString()), term);
}
