/*
 * Finds a search term in note texts and cuts out the text around the first hit as a single line.
 * contextsInRecords takes each record's plain text, decrypting it where needed through the given
 * callback, and returns one optional context per record in the same order, or none where the term
 * is absent. Large lists are split across threads, each filling its own part of the result.
 */
#include "NoteSearch.h"

#include <algorithm>
#include <thread>
#include <vector>

TextRange NoteSearch::extendRange(TextRange range, const QString &string, qint32 count)
{
    // Example: a hit at 10 of length 3 with count 5 in a 30-character string gives start 5 and
    // size 5 + 3 + 5 = 13, so {5, 13}.
    qsizetype start = range.location - count;
    qsizetype before = count;
    // For a hit at 2, start would be -3, so it becomes 0 and no before-count is added: {2, 3} with
    // count 5 gives {0, 8}.
    if (start < 0) {
        start = 0;
        before = 0;
    }
    qsizetype size = before + range.length + count;
    // The window is cut at the string's end, so location + length never passes string.size().
    if (start + size >= string.size())
        size = string.size() - start;
    return {start, size};
}

QString NoteSearch::oneLine(QString context)
{
    context.replace(QStringLiteral("\n"), QStringLiteral(" "));
    context.replace(QStringLiteral("\r"), QStringLiteral(" "));
    // One pass turns each pair of spaces into one, so runs left by the replaced line breaks
    // shrink.
    context.replace(QStringLiteral("  "), QStringLiteral(" "));
    return context;
}

std::optional<QString> NoteSearch::contextOfFirstHit(const QString &plain, const QString &term)
{
    // An empty term finds nothing rather than matching everywhere.
    if (term.isEmpty())
        return std::nullopt;
    // Only the first case-insensitive hit is used.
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
    // A record whose plain text cannot be had is searched as empty text, so it never matches.
    return contextOfFirstHit(NoteText::plainTextOf(record, decrypt).value_or(QString()), term);
}

std::vector<std::optional<QString>> NoteSearch::contextsInRecords(const QList<QVariantMap> &records,
                                                                  const QString &term,
                                                                  const NoteText::Decrypt &decrypt)
{
    // One slot per record, all empty to start; workers fill them by index.
    std::vector<std::optional<QString>> contexts(static_cast<size_t>(records.size()));
    if (term.isEmpty())
        return contexts;
    // Below this many notes per thread, starting a thread costs more than it saves.
    constexpr qsizetype notesPerThread = 256;
    // Example: 1000 records give 1000 / 256 = 3 threads, capped at the number of cores; fewer than
    // 512 records give a single thread, the caller's own.
    const qsizetype threads = std::clamp<qsizetype>(
        records.size() / notesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    const auto searchSlice = [&](qsizetype first, qsizetype end) {
        for (qsizetype index = first; index < end; ++index)
            contexts[static_cast<size_t>(index)] =
                contextInRecord(records.at(index), term, decrypt);
    };
    // Ceiling division: 1000 records over 3 threads gives slices of 334, which are 0–334, 334–668
    // and 668–1000.
    const qsizetype slice = (records.size() + threads - 1) / threads;
    std::vector<std::jthread> workers;
    // Workers take every slice after the first, and the last slice is cut at records.size().
    for (qsizetype first = slice; first < records.size(); first += slice)
        workers.emplace_back(searchSlice, first, std::min(first + slice, records.size()));
    // The calling thread searches the first slice itself. Each jthread joins when workers is
    // destroyed at the end of the function.
    searchSlice(0, std::min(slice, records.size()));
    return contexts;
}
