#pragma once

#include "platform/Utf8ChunkDecoder.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The console's display step: each chunk read from standard error is decoded as UTF-8, dropped
// whole when it holds one of the noise markers, and otherwise appended at the end of the
// console's text, in the view's own text colour. Only the newest text is kept.
class ConsoleDisplay
{
public:
    // Characters kept: past the limit the oldest text goes, down to three quarters of it.
    static constexpr qsizetype textLimit = 1024 * 1024;
    // Longer lines are shown broken into lines of this length: one line of a megabyte (a big
    // note's whole record at verbosity 4) takes seconds to lay out, again at every chunk added.
    static constexpr qsizetype longestShownLine = 4096;

    explicit ConsoleDisplay(QPlainTextEdit *view = nullptr);
    void setView(QPlainTextEdit *view);

    // Chunks in the order they were read; returns how many were dropped.
    int displayChunks(const QList<QByteArray> &chunks);

    static const QStringList &markers();
    // Exact, case-sensitive: a marker anywhere in the chunk drops all of it.
    static bool containsMarker(const QString &chunk);
    // The text of a chunk as it is to be shown; nullopt when the chunk is dropped.
    std::optional<QString> textOfChunk(const QByteArray &chunk);
    // `text` with a line break wherever a line, begun `lineSoFar` characters before it, would
    // grow past longestShownLine; never between the two halves of a surrogate pair.
    static QString withLinesOfAtMost(const QString &text, qsizetype lineSoFar);

private:
    void append(const QString &text);
    void keepNewestText();

    QPointer<QPlainTextEdit> m_view;
    Utf8ChunkDecoder m_decoder;
};
