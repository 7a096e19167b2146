#include "NoteSearch.h"

#include <QStringMatcher>

#include <algorithm>
#include <thread>
#include <vector>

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

namespace {

std::optional<QString> contextOfHitAt(const QString &plain, qsizetype location, qsizetype length)
{
    if (location < 0)
        return std::nullopt;
    const TextRange window =
        NoteSearch::extendRange({location, length}, plain, NoteSearch::contextCount);
    return NoteSearch::oneLine(plain.mid(window.location, window.length));
}

} // namespace

std::optional<QString> NoteSearch::contextOfFirstHit(const QString &plain, const QString &term)
{
    if (term.isEmpty())
        return std::nullopt;
    return contextOfHitAt(plain, plain.indexOf(term, 0, Qt::CaseInsensitive), term.size());
}

std::optional<QString> NoteSearch::contextInRecord(const QVariantMap &record, const QString &term,
                                                   const NoteText::Decrypt &decrypt)
{
    if (term.isEmpty())
        return std::nullopt;
    return contextOfFirstHit(NoteText::plainTextOf(record, decrypt).value_or(QString()), term);
}

std::vector<std::optional<QString>> NoteSearch::contextsInRecords(const QList<QVariantMap> &records,
                                                                  const QString &term,
                                                                  const NoteText::Decrypt &decrypt)
{
    std::vector<std::optional<QString>> contexts(static_cast<size_t>(records.size()));
    if (term.isEmpty())
        return contexts;
    // Below this many notes per thread, starting a thread costs more than it saves.
    constexpr qsizetype notesPerThread = 256;
    const qsizetype threads = std::clamp<qsizetype>(
        records.size() / notesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    // One matcher for every note: its tables are made once per search.
    const QStringMatcher matcher(term, Qt::CaseInsensitive);
    const auto searchSlice = [&](qsizetype first, qsizetype end) {
        for (qsizetype index = first; index < end; ++index) {
            const QString plain =
                NoteText::plainTextOf(records.at(index), decrypt).value_or(QString());
            contexts[static_cast<size_t>(index)] =
                contextOfHitAt(plain, matcher.indexIn(plain), term.size());
        }
    };
    const qsizetype slice = (records.size() + threads - 1) / threads;
    std::vector<std::jthread> workers;
    for (qsizetype first = slice; first < records.size(); first += slice)
        workers.emplace_back(searchSlice, first, std::min(first + slice, records.size()));
    searchSlice(0, std::min(slice, records.size()));
    return contexts;
}
