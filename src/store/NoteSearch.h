#pragma once

#include "store/NoteText.h"

#include <QString>
#include <QVariantMap>

#include <QList>

#include <optional>
#include <vector>

// A stretch of a string, counted in UTF-16 code units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Finding a term in a note's text and the one-line piece of text around the hit that the
// search window and the command line show. Plain functions: no windows, no application.
class NoteSearch
{
public:
    // Characters of context on each side of a hit.
    static constexpr qint32 contextCount = 25;

    // The window of count characters on each side of range within string. A hit fewer than
    // count characters in starts the window at the string's start and keeps it length + count
    // long; the end is cut at the string's end.
    static TextRange extendRange(TextRange range, const QString &string, qint32 count);
    // Line ends become spaces, then two spaces become one; each replacement is a single pass,
    // so a run of four spaces becomes two.
    static QString oneLine(QString context);
    // The context of the first hit of term in plain, ignoring case; nullopt when there is no
    // hit. An empty term matches nothing; every other term is taken literally, as typed.
    static std::optional<QString> contextOfFirstHit(const QString &plain, const QString &term);
    // The same over a record's encrypted text; a text that is missing or does not decrypt is
    // searched as the empty text.
    static std::optional<QString> contextInRecord(const QVariantMap &record, const QString &term,
                                                  const NoteText::Decrypt &decrypt);
    // contextInRecord for every record, in the records' order. The texts are decrypted on
    // every core at once, so decrypt must be safe to call from several threads; each plain
    // text is dropped as soon as its context is taken.
    static std::vector<std::optional<QString>> contextsInRecords(const QList<QVariantMap> &records,
                                                                 const QString &term,
                                                                 const NoteText::Decrypt &decrypt);
};
