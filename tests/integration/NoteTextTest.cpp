#include "NumberedWords.h"

#include "note/NoteText.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

constexpr qsizetype piece = NoteText::pieceLength;

// What the text view gives back for a text shown without pieces: the reference for every
// text, long paragraphs included.
QString shownWhole(const QString &text)
{
    QPlainTextEdit view;
    view.setPlainText(text);
    QString raw = view.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

} // namespace

// Whatever the text, pieces or not, the note's text comes back as the view would give it whole.
TEST(NoteText, EveryTextComesBackAsItWasShown)
{
    const QString emoji = QStringLiteral("\U0001F5D2");
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"short lines", QStringLiteral("one\ntwo\n\nthree\n")},
        {"exactly one piece", numberedWords(piece)},
        {"one more than a piece", numberedWords(piece + 1)},
        {"no blanks at all", QString(3 * piece + 7, u'x')},
        {"surrogate pairs across every boundary", emoji.repeated(2 * piece)},
        {"long paragraphs between short ones",
         "a\n" + numberedWords(3 * piece) + "\n\nb\n" + numberedWords(piece * 2 + 3) + "\n"},
        {"windows and old mac line ends", numberedWords(piece * 2) + "\r\n" +
                                              numberedWords(piece * 2) + "\r" +
                                              numberedWords(piece + 9)},
        {"non-breaking spaces kept", QString(piece * 2, QChar::Nbsp)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPlainTextEdit view;
        NoteText::setText(view, c.text);
        EXPECT_EQ(NoteText::text(view), shownWhole(c.text));
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.text().size(), piece);
            EXPECT_FALSE(block.text().endsWith(emoji.at(0)));
        }
    }
}

// Typing, a new line and deleting in a giant paragraph change the text just as they would
// without pieces.
TEST(NoteText, EditsInAGiantParagraphKeepTheRestOfTheText)
{
    const QString text = numberedWords(piece * 3);
    QPlainTextEdit view;
    NoteText::setText(view, text);
    view.show();
    QTextCursor cursor = view.textCursor();

    // In the middle of the second piece.
    const int middle = view.document()->findBlockByNumber(1).position() + 10;
    cursor.setPosition(middle);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, "XY");
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    const qsizetype offset = middle - 1; // the document holds one separator before the piece
    QString expected = text;
    expected.insert(offset, u'X');
    EXPECT_EQ(NoteText::text(view), expected);

    // At the very start of the third piece a new line splits the paragraph there.
    const int third = view.document()->findBlockByNumber(2).position();
    cursor.setPosition(third);
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Return);
    // Two piece breaks come before it in the document, none in the note's text.
    expected.insert(third - 2, u'\n');
    EXPECT_EQ(NoteText::text(view), expected);

    // Backspace at the start of a piece only joins the pieces; a selection across a break
    // deletes just what it shows.
    cursor.setPosition(view.document()->findBlockByNumber(1).position());
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(NoteText::text(view), expected);
    const int fourth = view.document()->findBlockByNumber(3).position();
    cursor.setPosition(fourth - 3);
    cursor.setPosition(fourth + 2, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Delete);
    const qsizetype fourthInText = fourth - 2; // the break before the third piece is left
    expected.remove(fourthInText - 2, 4);
    EXPECT_EQ(NoteText::text(view), expected);
}
