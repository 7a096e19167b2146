/*
 * Drives one note window with key presses, mouse clicks, menu actions and setting changes, and
 * checks the list, checklist, emphasis, link and formatting aids its writing aids give. The
 * fixture shows the note and points the link schemes at a recorder, so opened links are collected
 * instead of being handed to the desktop. Its helpers load marked-up text, find a checkbox or a
 * character on screen, and merge the formats drawn at a character. Edits are judged by the
 * controller's text, the window's dirty flag and a single undo; display is judged by the layout's
 * format ranges and by a grab of the viewport.
 */
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "note/WritingAids.h"
#include "note/WritingSettings.h"
#include "platform/SpellChecker.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Stands in for the desktop's default handler of links.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in order; the link tests compare it with the links they expect.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class WritingAidsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        WritingSettings::instance().setSpellChecker(nullptr, QStringLiteral("not in this test"));
        window = controller.window();
        window->setFrame(QRectF(200.0, 300.0, 300.0, 300.0), true);
        window->show();
        // Waiting for exposure means the cursor rectangles, box rectangles and grabs used below
        // come from a laid-out, painted view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        view = window->textView();
        // The four schemes' handlers point at links.open, so a Ctrl+click or Open Link ends up in
        // links.opened.
        for (const char *scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &links, "open");
    }
    void TearDown() override
    {
        // QDesktopServices keeps handlers application-wide, so the ones added in SetUp are removed
        // here and don't outlive the fixture.
        for (const char *scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Sets the text as a loaded note has it; "|" marks the cursor, "{" and "}" a selection.
    void setText(QString text)
    {
        // A "{" takes precedence over "|". With "make {bold} text", the "{" at 5 is removed, the
        // "}" is then found at 9 and removed, and 5 to 9 selects "bold". With "[ ] milk|" the
        // cursor goes to 8, and text with neither mark leaves the cursor at its end.
        const qsizetype open = text.indexOf(u'{');
        qsizetype close = -1;
        qsizetype cursorAt = -1;
        if (open >= 0) {
            text.remove(open, 1);
            close = text.indexOf(u'}');
            text.remove(close, 1);
        } else {
            cursorAt = text.indexOf(u'|');
            if (cursorAt >= 0)
                text.remove(cursorAt, 1);
        }
        controller.setText(text);
        QTextCursor cursor(view->document());
        if (open >= 0) {
            cursor.setPosition(int(open));
            cursor.setPosition(int(close), QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(int(cursorAt >= 0 ? cursorAt : text.size()));
        }
        view->setTextCursor(cursor);
        view->setFocus();
        // The view is repainted after the cursor is set, so it is drawn with the new text before
        // any action runs.
        paint();
    }

    void paint() { view->viewport()->repaint(); }

    QPoint centreOfBox(int blockNumber) const
    {
        const auto box =
            window->writingAids()->checkboxRect(view->document()->findBlockByNumber(blockNumber));
        // (-1,-1) when the block has no box: a point outside the viewport, so a click there hits
        // nothing.
        return box ? box->center() : QPoint(-1, -1);
    }

    // The middle of the character at `position`, in viewport coordinates.
    QPoint pointAt(int position) const
    {
        // Takes the midpoint of the left edges of the cursor before and after the character, at
        // the first cursor's height, so a click there lands on that character rather than between
        // two.
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        const QRect left = view->cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect right = view->cursorRect(cursor);
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    }

    // What the character at `column` of a line is shown with: every range over it, merged.
    QTextCharFormat shownFormat(int line, int column) const
    {
        const QTextBlock block = view->document()->findBlockByNumber(line);
        QTextCharFormat merged;
        // Every range covering column is merged in the layout's order, so where two ranges set one
        // property the later value is returned; a column in no range gives an empty format.
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                merged.merge(range.format);
        }
        return merged;
    }

    // Members are built in declaration order, so environment exists before controller and is
    // destroyed after it.
    TestEnvironment environment;
    StickieWindowController controller{QStringLiteral("Stickie")};
    StickieWindow *window = nullptr;
    QPlainTextEdit *view = nullptr;
    LinkRecorder links;
};

using Action = std::function<void(QPlainTextEdit &, WritingAidsTest &)>;

// Wraps one key press, with optional modifiers, as an Action, so key cases and command cases share
// one table.
Action keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [key, modifiers](QPlainTextEdit &view, WritingAidsTest &) {
        QTest::keyClick(&view, key, modifiers);
    };
}

} // namespace

// Each edit gives exactly this text, raises the dirty flag like typing, and one undo gives back
// the text as it was.
TEST_F(WritingAidsTest, ListChecklistAndEmphasisEditsAndTheirUndo)
{
    const Action clickFirstBox = [](QPlainTextEdit &view, WritingAidsTest &test) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, test.centreOfBox(0));
    };
    const Action checklistCommand = [](QPlainTextEdit &, WritingAidsTest &test) {
        test.window->writingAids()->toggleChecklist();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char *what;
        const char *before;
        Action action;
        const char *after;
    } cases[] = {
        {"Return after an item", "[ ] milk|", keys(Qt::Key_Return), "[ ] milk\n[ ] "},
        {"Return after a ticked task", "- [x] milk|", keys(Qt::Key_Return), "- [x] milk\n- [ ] "},
        {"Return inside an item", "- bread|butter", keys(Qt::Key_Return), "- bread\n- butter"},
        {"Return in a numbered list", "1. one\n2. two|", keys(Qt::Key_Return),
         "1. one\n2. two\n3. "},
        {"Return in a nested item", "a\n  * sub|", keys(Qt::Key_Return), "a\n  * sub\n  * "},
        {"Return on an empty item", "[ ] milk\n[ ] |\nnext", keys(Qt::Key_Return),
         "[ ] milk\n\nnext"},
        {"Return on an empty numbered item", "1. one\n2. |", keys(Qt::Key_Return), "1. one\n"},
        {"Return before the marker", "|- x", keys(Qt::Key_Return), "\n- x"},
        {"Return on a plain line", "plain|", keys(Qt::Key_Return), "plain\n"},
        {"Tab on an item", "- a\n- b|", keys(Qt::Key_Tab), "- a\n  - b"},
        {"Tab on selected items", "{- a\n[ ] b}", keys(Qt::Key_Tab), "  - a\n  [ ] b"},
        {"Tab on a plain line", "a|", keys(Qt::Key_Tab), "a\t"},
        {"Shift+Tab on an item", "- a\n  - b|", keys(Qt::Key_Backtab), "- a\n- b"},
        {"Shift+Tab on a tab", "\t1. b|", keys(Qt::Key_Backtab), "1. b"},
        {"Ctrl+Space ticks", "[ ] milk|", keys(Qt::Key_Space, ctrl), "[x] milk"},
        {"Ctrl+Space unticks", "- [X] milk", keys(Qt::Key_Space, ctrl), "- [ ] milk"},
        {"a click on the box", "[ ] milk\n[ ] eggs", clickFirstBox, "[x] milk\n[ ] eggs"},
        {"Ctrl+B on a selection", "make {bold} text", keys(Qt::Key_B, ctrl), "make **bold** text"},
        {"Ctrl+B in bold text", "make **bo|ld** text", keys(Qt::Key_B, ctrl), "make bold text"},
        {"Ctrl+B on selected bold", "{**bold**}", keys(Qt::Key_B, ctrl), "bold"},
        {"Ctrl+I on selected bold", "{**bold**}", keys(Qt::Key_I, ctrl), "***bold***"},
        {"Ctrl+I at the cursor", "a |", keys(Qt::Key_I, ctrl), "a **"},
        {"Ctrl+Shift+X on a selection", "{gone}", keys(Qt::Key_X, ctrl | Qt::ShiftModifier),
         "~~gone~~"},
        {"Checklist on lines", "{milk\n\n- eggs\n2. tea}", checklistCommand,
         "[ ] milk\n\n- [ ] eggs\n2. [ ] tea"},
        {"Checklist back", "{[ ] milk\n- [x] eggs}", checklistCommand, "milk\n- eggs"},
        {"Checklist on an empty line", "|", checklistCommand, "[ ] "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = QString::fromUtf8(c.before);
        setText(before);
        // shown is the text without the | { } marks, so the undo check compares with what was
        // really loaded and not with the marked-up case.
        const QString shown = view->toPlainText();
        // The flag is cleared after loading, so only the action can raise it.
        window->setDocumentEdited(false);
        c.action(*view, *this);
        EXPECT_EQ(controller.getText(), QString::fromUtf8(c.after));
        EXPECT_TRUE(window->isDocumentEdited());
        // A single undo must restore the text, so each action has to be exactly one undo step.
        view->undo();
        EXPECT_EQ(controller.getText(), shown);
    }
}

// A long line is held in pieces; a piece that begins with a marker is still the middle of the
// line, and a long item is one item to its end.
TEST_F(WritingAidsTest, ListEditsTakeALongLineAsOneLine)
{
    // The second piece begins right after the blank at 4,095.
    const auto secondPieceBeginning = [](const QString &start) {
        // 4,095 x's, a blank at index 4,095, then the start text at 4,096 followed by 3,000 y's,
        // so "- " or "[ ] " stands where a second piece begins.
        return QString(4095, u'x') + u' ' + start + QString(3000, u'y');
    };
    const QString dash = secondPieceBeginning(QStringLiteral("- "));
    const QString box = secondPieceBeginning(QStringLiteral("[ ] "));
    // 2 + 3,000 + 1 + 3,000 = 6,003 characters, held in pieces too, with the marker only at the
    // very start of the line.
    const QString item = QStringLiteral("- ") + QString(3000, u'w') + u' ' + QString(3000, u'z');
    const Action atTheEnd = [](QPlainTextEdit &view, WritingAidsTest &) {
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    };
    // Runs first and then second as one Action; here that is a move to the end followed by the
    // edit.
    const auto then = [](Action first, Action second) -> Action {
        return [first, second](QPlainTextEdit &view, WritingAidsTest &test) {
            first(view, test);
            second(view, test);
        };
    };
    const Action checklistCommand = [](QPlainTextEdit &, WritingAidsTest &test) {
        test.window->writingAids()->toggleChecklist();
    };
    const struct {
        const char *what;
        QString before;
        Action action;
        QString after;
    } cases[] = {
        {"Return after a piece that begins with a dash", dash, then(atTheEnd, keys(Qt::Key_Return)),
         dash + u'\n'},
        {"Tab after a piece that begins with a dash", dash, then(atTheEnd, keys(Qt::Key_Tab)),
         dash + u'\t'},
        {"Ctrl+Space after a piece that begins with a box", box,
         then(atTheEnd, keys(Qt::Key_Space, Qt::ControlModifier)), box},
        {"Checklist on a line whose piece begins with a box", box, then(atTheEnd, checklistCommand),
         QStringLiteral("[ ] ") + box},
        {"Return at the end of a long item", item, then(atTheEnd, keys(Qt::Key_Return)),
         item + QStringLiteral("\n- ")},
        {"Tab at the end of a long item", item, then(atTheEnd, keys(Qt::Key_Tab)),
         QStringLiteral("  ") + item},
    };
    // Treated as a plain line, the dash line gets a bare newline or tab, Ctrl+Space leaves the box
    // text alone, and the checklist command adds a new box at the line's start. The long item
    // continues with "- " and is indented two spaces as a whole.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setText(c.before);
        ASSERT_GT(view->document()->blockCount(), 1) << "the line is held in pieces";
        c.action(*view, *this);
        EXPECT_EQ(controller.getText(), c.after);
        // An action that leaves the text unchanged, such as Ctrl+Space on the box line, has no
        // undo step to check.
        if (c.after != c.before) {
            view->undo();
            EXPECT_EQ(controller.getText(), c.before);
        }
    }
}

// A tick changes the one character inside the box, leaves the cursor where it was, and the
// box shows the new state at once.
TEST_F(WritingAidsTest, ClickingABoxChangesOneCharacterAndNotTheCursor)
{
    setText(QStringLiteral("Shopping\n- [ ] milk\n- [x] eggs|"));
    const int cursorBefore = view->textCursor().position();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfBox(2));
    EXPECT_EQ(controller.getText(), "Shopping\n- [ ] milk\n- [ ] eggs");
    EXPECT_EQ(view->textCursor().position(), cursorBefore);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfBox(1));
    EXPECT_EQ(controller.getText(), "Shopping\n- [ ] milk\n- [ ] eggs");
    // Beside the box a click only places the cursor.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(14));
    EXPECT_EQ(controller.getText(), "Shopping\n- [ ] milk\n- [ ] eggs");
    EXPECT_EQ(view->textCursor().position(), 14);

    // Without formatting there is no box to click.
    WritingSettings::instance().setShowsFormatting(false);
    paint();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(12));
    EXPECT_EQ(controller.getText(), "Shopping\n- [ ] milk\n- [ ] eggs");
    EXPECT_TRUE(view->document()->findBlockByNumber(1).layout()->formats().isEmpty());
    WritingSettings::instance().setShowsFormatting(true);
}

TEST_F(WritingAidsTest, CtrlClickOpensALinkAndAPlainClickEditsIt)
{
    // "https" starts at 8, so 12 is inside the web link, and 45 falls inside the address that
    // starts at 38.
    setText(QStringLiteral("docs at https://example.org/guide and anna@example.org"));
    const QPoint onLink = pointAt(12);
    // A plain click on a link only moves the cursor, here to 12.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_TRUE(links.opened.isEmpty());
    EXPECT_EQ(view->textCursor().position(), 12);

    // Holding Ctrl over a link turns the pointer into a hand, and releasing Ctrl alone turns it
    // back into the text beam.
    QMouseEvent hover(QEvent::MouseMove, onLink, view->viewport()->mapToGlobal(onLink),
                      Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &hover);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::keyRelease(view, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::IBeamCursor);
    // Ctrl+clicks open the web link and the address, which is opened as a mailto URL, and neither
    // click moves the cursor.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(45));
    EXPECT_EQ(links.opened,
              QList<QUrl>({QUrl("https://example.org/guide"), QUrl("mailto:anna@example.org")}));
    EXPECT_EQ(view->textCursor().position(), 12);

    // Off the link the pointer is the text's again, and Ctrl+click does what it always does.
    const QPoint offLink = pointAt(2);
    QMouseEvent away(QEvent::MouseMove, offLink, view->viewport()->mapToGlobal(offLink),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &away);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::IBeamCursor);
    // Off a link, Ctrl+click opens nothing, so links.opened still holds only the two.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, offLink);
    EXPECT_EQ(links.opened.size(), 2);
}

TEST_F(WritingAidsTest, TheMenuOnALinkOpensAndCopiesIt)
{
    setText(QStringLiteral("mail anna@example.org or see https://example.org"));
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    // Position 8 is inside the address, and the aids must put "Open Link" and "Copy Link" ahead of
    // the menu's own "Copy".
    window->writingAids()->addContextMenuActions(menu, pointAt(8));
    ASSERT_GE(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().at(0)->text(), "Open Link");
    EXPECT_EQ(menu.actions().at(1)->text(), "Copy Link");
    menu.actions().at(1)->trigger();
    // "Copy Link" copies the bare address, while "Open Link" hands it on as a mailto URL.
    EXPECT_EQ(QApplication::clipboard()->text(), "anna@example.org");
    menu.actions().at(0)->trigger();
    EXPECT_EQ(links.opened, QList<QUrl>({QUrl("mailto:anna@example.org")}));

    QMenu plain;
    plain.addAction(QStringLiteral("Copy"));
    // At 2, inside "mail", nothing is added, so the menu keeps only its "Copy".
    window->writingAids()->addContextMenuActions(plain, pointAt(2));
    EXPECT_EQ(plain.actions().size(), 1);
}

// What is shown formatted, character by character, while the text, its undo and the dirty flag
// stay as they were.
TEST_F(WritingAidsTest, FormattingChangesHowTextLooksNeverTheText)
{
    const QString text = QStringLiteral("# Plan\n[x] done\n[ ] **bold** and *it* `code`\n"
                                        "see https://example.org/a_b_c");
    controller.setText(text);
    window->setDocumentEdited(false);
    paint();
    const auto formatAt = [this](int line, int column) { return shownFormat(line, column); };
    EXPECT_GT(formatAt(0, 3).fontPointSize(), view->font().pointSizeF());
    EXPECT_EQ(formatAt(1, 0).foreground().color().alpha(), 0); // the box is drawn instead
    EXPECT_TRUE(formatAt(1, 5).fontStrikeOut());
    EXPECT_FALSE(formatAt(2, 6).fontStrikeOut());
    EXPECT_EQ(formatAt(2, 7).fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(2, 4).foreground().color().alpha(), 255); // a faint marker
    EXPECT_TRUE(formatAt(2, 18).fontItalic());
    EXPECT_FALSE(formatAt(2, 25).fontFamilies().toStringList().isEmpty());
    EXPECT_TRUE(formatAt(3, 10).fontUnderline());
    EXPECT_FALSE(formatAt(3, 26).fontItalic()); // "_b_" belongs to the address

    // Formatting changes only how the text is drawn: the text, the undo history and the dirty flag
    // all stay as loaded.
    EXPECT_EQ(controller.getText(), text);
    EXPECT_FALSE(view->document()->isUndoAvailable());
    EXPECT_FALSE(window->isDocumentEdited());

    WritingSettings::instance().setShowsFormatting(false);
    paint();
    // With formatting off, no block keeps any format range; switching it back on brings back the
    // link's underline without marking the note edited.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        EXPECT_TRUE(block.layout()->formats().isEmpty()) << block.text().toStdString();
    WritingSettings::instance().setShowsFormatting(true);
    paint();
    EXPECT_TRUE(formatAt(3, 10).fontUnderline());
    EXPECT_FALSE(window->isDocumentEdited());
}

// Where styles overlap they all show: a ticked item's emphasis and link are struck too, its
// words dimmed, and its markers fainter still.
TEST_F(WritingAidsTest, OverlappingStylesAllShow)
{
    // Column 4 is the first "*" and 7 the "g" of the bold word, 13 is the "a" of "and", and 20 is
    // inside the link that starts at 17.
    setText(QStringLiteral("[x] **eggs** and https://example.org"));
    const struct {
        int column;
        bool bold;
        bool underline;
    } cases[] = {
        {4, true, false},   // a marker of the bold word
        {7, true, false},   // the bold word
        {13, false, false}, // plain words of the item
        {20, false, true},  // the link
    };
    for (const auto &expected : cases) {
        const QTextCharFormat format = shownFormat(0, expected.column);
        EXPECT_TRUE(format.fontStrikeOut()) << expected.column;
        EXPECT_EQ(format.fontWeight() == QFont::Bold, expected.bold) << expected.column;
        EXPECT_EQ(format.fontUnderline(), expected.underline) << expected.column;
    }
    // Alpha orders the dimming: the bold word's marker is fainter than the word, the word is as
    // dim as the item's plain words, and those are below full opacity, while the link keeps
    // exactly the palette's link colour.
    const auto alphaAt = [this](int column) {
        return shownFormat(0, column).foreground().color().alpha();
    };
    EXPECT_LT(alphaAt(4), alphaAt(7));
    EXPECT_EQ(alphaAt(7), alphaAt(13));
    EXPECT_LT(alphaAt(13), 255);
    EXPECT_EQ(shownFormat(0, 20).foreground().color(), view->palette().color(QPalette::Link));
}

// A box looks as the style draws it on the note, ticked or not.
TEST_F(WritingAidsTest, BoxesLookAsTheStyleDrawsThem)
{
    setText(QStringLiteral("[ ] milk\n[x] eggs\n[ ] tea"));
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const int line : {0, 1, 2}) {
        const std::optional<QRect> box =
            window->writingAids()->checkboxRect(view->document()->findBlockByNumber(line));
        ASSERT_TRUE(box) << line;
        QImage expected(box->size(), QImage::Format_RGB32);
        expected.fill(shown.pixel(box->left() - 2, box->center().y()));
        QStyleOptionButton option;
        option.initFrom(view);
        option.rect = QRect(QPoint(0, 0), box->size());
        option.state |= line == 1 ? QStyle::State_On : QStyle::State_Off;
        QPainter painter(&expected);
        view->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, view);
        painter.end();
        const QImage drawn = shown.copy(*box);
        // worst is the largest difference in any one colour channel, at any pixel, between the
        // grab and the expected image.
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Blending a drawn box onto the note rounds a little differently from drawing it there.
        EXPECT_LE(worst, 3) << line;
    }
}

#include "WritingAidsTest.moc"
