#include "ConsoleDisplay.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

ConsoleDisplay::ConsoleDisplay(QPlainTextEdit *view)
{
    setView(view);
}

void ConsoleDisplay::setView(QPlainTextEdit *view)
{
    m_view = view;
    // The console is read, never edited: an undo history would keep every line it ever
    // showed, the trimmed ones too, and without one the document frees what it trims.
    if (m_view)
        m_view->document()->setUndoRedoEnabled(false);
}

const QStringList &ConsoleDisplay::markers()
{
    static const QStringList list = {
        QStringLiteral("extractOptions:"), QStringLiteral("Failed to connect"),
        QStringLiteral("[BoringSSL]"),     QStringLiteral("TIC TCP Conn Failed"),
        QStringLiteral("SPDY protocol"),   QStringLiteral("HTTP load failed"),
    };
    return list;
}

bool ConsoleDisplay::containsMarker(const QString &chunk)
{
    for (const QString &marker : markers()) {
        if (chunk.contains(marker, Qt::CaseSensitive))
            return true;
    }
    return false;
}

std::optional<QString> ConsoleDisplay::textOfChunk(const QByteArray &chunk)
{
    const auto text = m_decoder.decode(chunk);
    if (!text || containsMarker(*text))
        return std::nullopt;
    return text;
}

int ConsoleDisplay::displayChunks(const QList<QByteArray> &chunks)
{
    QString shown;
    int dropped = 0;
    for (const QByteArray &chunk : chunks) {
        if (const auto text = textOfChunk(chunk))
            shown += *text;
        else
            ++dropped;
    }
    if (!shown.isEmpty())
        append(shown);
    return dropped;
}

void ConsoleDisplay::append(const QString &text)
{
    if (!m_view)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    const bool following = bar->value() == bar->maximum();
    QTextCharFormat format;
    format.setBackground(Qt::transparent);
    QTextCursor cursor(m_view->document());
    if (text.size() >= textLimit) {
        // Text that fills the console alone replaces all it holds: laid out first and trimmed
        // after, it would keep the application from answering for seconds.
        cursor.select(QTextCursor::Document);
        cursor.insertText(withLinesOfAtMost(text.right(textLimit * 3 / 4), 0), format);
    } else {
        cursor.movePosition(QTextCursor::End);
        const qsizetype lineSoFar = m_view->document()->lastBlock().length() - 1;
        cursor.insertText(withLinesOfAtMost(text, lineSoFar), format);
        keepNewestText();
    }
    // A reader who scrolled back keeps their place; otherwise the newest line stays in view.
    if (following)
        bar->setValue(bar->maximum());
}

void ConsoleDisplay::keepNewestText()
{
    QTextDocument *document = m_view->document();
    const int count = document->characterCount();
    if (count <= textLimit)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(0);
    cursor.setPosition(count - static_cast<int>(textLimit * 3 / 4), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QString ConsoleDisplay::withLinesOfAtMost(const QString &text, qsizetype lineSoFar)
{
    if (lineSoFar + text.size() <= longestShownLine)
        return text;
    QString shown;
    shown.reserve(text.size() + text.size() / longestShownLine + 1);
    qsizetype line = lineSoFar;
    for (const QChar c : text) {
        if (c == u'\n') {
            line = 0;
        } else if (!c.isLowSurrogate() && line + (c.isHighSurrogate() ? 2 : 1) > longestShownLine) {
            shown += u'\n';
            line = 0;
        }
        shown += c;
        if (c != u'\n')
            ++line;
    }
    return shown;
}
