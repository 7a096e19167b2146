#pragma once

#include <QList>
#include <QObject>
#include <QPalette>
#include <QTextLayout>

#include <vector>

class QPlainTextEdit;
class QTextBlock;
class LineMarkup;
class SpellChecker;

// Shows a note's text formatted without changing a character of it: checklist boxes and list
// markers, links, emphasis and headings, misspelt words. Lines are formatted when they are
// about to be shown and again when they change, so a long note costs what its visible part
// costs, and a line without any of these is laid out just once.
class NoteHighlighter : public QObject
{
    Q_OBJECT
public:
    // A misspelt word of a line.
    struct Word {
        qsizetype start;
        qsizetype length;
    };

    explicit NoteHighlighter(QPlainTextEdit &view);

    // Formats the lines in sight that are not yet formatted as their text and the settings now
    // are; the text view calls it before painting.
    void highlightVisibleBlocks();
    // Every line is formatted anew when next shown (a setting, the font or the dictionary
    // changed).
    void invalidate();

    // The formats of one line, side by side: no two ranges overlap; or of a piece of a long
    // line, given the markup of the line's start and the runs of characters that the breaks
    // before and after it cut off.
    QList<QTextLayout::FormatRange> formatsFor(const QString &line, bool showFormatting,
                                               SpellChecker *spelling,
                                               const LineMarkup *lineStart = nullptr,
                                               const QString &before = QString(),
                                               const QString &after = QString()) const;
    // The words of a line that the dictionary does not know, links and code left out.
    static std::vector<Word> misspeltWords(QStringView line, SpellChecker &spelling);

private:
    void highlight(const QTextBlock &block);
    void contentsChanged(int from, int removed, int added);

    QPlainTextEdit &m_view;
    int m_generation = 0;
};
