/*
 * Integration tests of spell checking: an Enchant checker opened on a fixture Hunspell dictionary,
 * the note highlighter's word finder that picks prose words out of a line, and a shown note whose
 * underlines and right-click menu are inspected. SetUp copies the fixture dictionary into a
 * temporary Enchant configuration folder and points ENCHANT_CONFIG_DIR at it, so checkers must be
 * opened after SetUp. TearDown clears the shared checker from WritingSettings before unsetting the
 * variable. The note tests install the checker through WritingSettings, show the window, then
 * repaint the viewport so the block layouts carry the underline formats they read back.
 */
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "note/NoteHighlighter.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "note/WritingAids.h"
#include "note/WritingSettings.h"
#include "platform/EnchantSpellChecker.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// The fixture's .aff and .dic files are named after this code, and it is the language every test
// asks EnchantSpellChecker::open for.
const QString fixtureLanguage = QStringLiteral("zz_ZZ");

// Enchant reads dictionaries from, and keeps the user's own words in, a configuration folder of
// this test's own that holds the fixture dictionary; the machine's locale plays no part.
class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dictionaries go in a hunspell subfolder of the configuration folder; mkpath creates
        // it in the fresh temporary folder.
        const QString hunspell = enchantFolder.filePath(QStringLiteral("hunspell"));
        QDir().mkpath(hunspell);
        for (const char *suffix : {".aff", ".dic"}) {
            const QString name = fixtureLanguage + QLatin1String(suffix);
            // QFile::copy fails if the target exists, which cannot happen in a new temporary
            // folder. A fatal failure here makes gtest skip the test body.
            ASSERT_TRUE(QFile::copy(QStringLiteral(NOTELARK_SPELLING_FIXTURE "/") + name,
                                    hunspell + u'/' + name));
        }
        // Must be in place before any checker is opened in the test; toUtf8 keeps a non-ASCII
        // temporary path intact.
        qputenv("ENCHANT_CONFIG_DIR", enchantFolder.path().toUtf8());
    }
    void TearDown() override
    {
        // WritingSettings is a single process-wide instance, so a checker installed by
        // showCheckedByFixture would otherwise stay set into later tests after this test's folder
        // is gone.
        WritingSettings::instance().setSpellChecker(nullptr, QStringLiteral("test over"));
        qunsetenv("ENCHANT_CONFIG_DIR");
    }

    // Returns null when the fixture cannot be opened and records a non-fatal failure with the
    // reason, so callers assert on the result before using it.
    std::unique_ptr<EnchantSpellChecker> openFixture()
    {
        QString whyNot;
        auto checker = EnchantSpellChecker::open(fixtureLanguage, &whyNot);
        EXPECT_TRUE(checker) << whyNot.toStdString();
        return checker;
    }

    // Shows the note's window, its spelling checked with the fixture dictionary.
    bool showCheckedByFixture(StickieWindowController &controller)
    {
        WritingSettings::instance().setSpellChecker(openFixture(), QString());
        controller.window()->show();
        // False if the window is not exposed within QTest's default timeout; callers assert on it.
        return QTest::qWaitForWindowExposed(controller.window());
    }

    // Turns the highlighter's start and length pairs back into substrings, so each case can be
    // compared as a list of words.
    QStringList misspelt(const QString &line, SpellChecker &checker)
    {
        QStringList words;
        for (const NoteHighlighter::Word &word : NoteHighlighter::misspeltWords(line, checker))
            words << line.mid(word.start, word.length);
        return words;
    }

    TestEnvironment environment;
    QTemporaryDir enchantFolder;
};

} // namespace

TEST_F(SpellingTest, OnlyWordsOfProseAreChecked)
{
    auto checker = openFixture();
    ASSERT_TRUE(checker);
    // Each line is paired with the words flagged in it, in order. Emphasis, strike-through and
    // task-list markers are stripped, so the words inside are checked. Links, e-mail addresses,
    // backtick code and words with digits or underscores are skipped, and an apostrophe keeps
    // don't one word.
    const struct {
        const char *line;
        QStringList misspelt;
    } cases[] = {
        {"the quick brwn fox", {"brwn"}},
        {"don't write dont", {"dont"}},
        {"[ ] milk **braed** *and* ~~nute~~", {"braed", "nute"}},
        {"see https://exampel.org/wrold and anna@exampel.org", {}},
        {"`fnuction` code", {}},
        {"x86 abc123 snake_caes", {}},
        {"the brown fox", {}},
    };
    for (const auto &c : cases) {
        // Names the failing line in any report from this loop.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(misspelt(QString::fromUtf8(c.line), *checker), c.misspelt);
    }
}

TEST_F(SpellingTest, SuggestionsAddedWordsAndIgnoredWords)
{
    auto checker = openFixture();
    ASSERT_TRUE(checker);
    // At most five suggestions are asked for; the transposed borwn must still bring up brown.
    const QStringList suggestions = checker->suggestions(u"borwn", 5);
    EXPECT_TRUE(suggestions.contains("brown")) << suggestions.join(',').toStdString();
    EXPECT_LE(suggestions.size(), 5);

    // The added word goes into the personal word list in the temporary configuration folder, which
    // is why it outlives this checker, while ignore lasts only for this session.
    checker->addToDictionary(u"Notelark");
    checker->ignore(u"qwzx");
    EXPECT_FALSE(checker->isMisspelt(u"Notelark"));
    EXPECT_FALSE(checker->isMisspelt(u"qwzx"));
    // A new session keeps the added word and forgets the ignored one.
    checker.reset();
    // The old checker is destroyed first, so the new session opens only after the previous one is
    // closed.
    checker = openFixture();
    ASSERT_TRUE(checker);
    EXPECT_FALSE(checker->isMisspelt(u"Notelark"));
    EXPECT_TRUE(checker->isMisspelt(u"qwzx"));

    QString whyNot;
    // A language with no dictionary fails, and the reason names the code in quotes.
    EXPECT_FALSE(EnchantSpellChecker::open(QStringLiteral("C"), &whyNot));
    EXPECT_TRUE(whyNot.contains("\"C\"")) << whyNot.toStdString();
    // whyNot is reused without clearing, so only the null result is checked for this second code.
    EXPECT_FALSE(EnchantSpellChecker::open(QStringLiteral("xx_NOWHERE"), &whyNot));
}

// In a note: misspelt words are underlined where they stand, and the right-click menu offers
// the replacements, Add to Dictionary and Ignore.
TEST_F(SpellingTest, ANoteUnderlinesMisspeltWordsAndItsMenuMendsThem)
{
    StickieWindowController controller(QStringLiteral("Stickie"));
    ASSERT_TRUE(showCheckedByFixture(controller));
    StickieWindow *window = controller.window();
    QPlainTextEdit *view = window->textView();
    // The backticked brwn is code and stays unmarked; quikc and borwn are the words to underline.
    controller.setText(QStringLiteral("the quikc fox and the borwn `brwn`"));
    // Repainting now runs the highlighting before the block layouts are read.
    view->viewport()->repaint();
    // Reads the SpellCheckUnderline ranges of the first block, which here holds the whole text.
    const auto underlined = [view] {
        QStringList words;
        const QTextBlock block = view->document()->begin();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        }
        return words;
    };
    EXPECT_EQ(underlined(), QStringList({"quikc", "borwn"}));

    // Builds the menu a right-click would get. It starts with a Copy action, and the click point
    // lies three pixels right of the cursor rectangle's centre, so it falls inside the character
    // that follows the position.
    const auto menuAt = [view, window](int position) {
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        const QRect left = view->cursorRect(cursor);
        auto *menu = new QMenu(window);
        menu->addAction(QStringLiteral("Copy"));
        window->writingAids()->addContextMenuActions(*menu, left.center() + QPoint(3, 0));
        return menu;
    };
    // Position 5 lies between the q and u of quikc (t0 h1 e2, blank 3, q4), so the menu is for
    // that word.
    QMenu *menu = menuAt(5);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    ASSERT_TRUE(texts.contains("quick")) << texts.join('|').toStdString();
    // Add to Dictionary must be directly followed by Ignore.
    EXPECT_EQ(texts.mid(texts.indexOf("Add to Dictionary"), 2),
              QStringList({"Add to Dictionary", "Ignore"}));
    // The action list and texts are in the same order, so the index found in texts picks the quick
    // action.
    menu->actions().at(texts.indexOf("quick"))->trigger();
    EXPECT_EQ(controller.getText(), "the quick fox and the borwn `brwn`");
    // One undo brings the misspelling back, so the replacement is a single undoable edit.
    view->undo();
    EXPECT_EQ(controller.getText(), "the quikc fox and the borwn `brwn`");

    // Position 23 lies between the b and o of borwn.
    menu = menuAt(23);
    for (QAction *action : menu->actions()) {
        if (action->text() == "Ignore")
            action->trigger();
    }
    view->viewport()->repaint();
    // Ignoring borwn leaves only quikc underlined.
    EXPECT_EQ(underlined(), QStringList({"quikc"}));

    // Turning checking off removes every underline. It is turned back on because WritingSettings
    // is shared with later tests.
    WritingSettings::instance().setChecksSpelling(false);
    view->viewport()->repaint();
    EXPECT_TRUE(underlined().isEmpty());
    WritingSettings::instance().setChecksSpelling(true);
}

// A word that a piece break of a long line runs through is one word: checked whole, underlined
// on both sides of the break when misspelt, and mended whole from either side.
TEST_F(SpellingTest, AWordABreakRunsThroughIsCheckedAndMendedWhole)
{
    StickieWindowController controller(QStringLiteral("Stickie"));
    ASSERT_TRUE(showCheckedByFixture(controller));
    StickieWindow *window = controller.window();
    QPlainTextEdit *view = window->textView();
    // No blank in the last eighth of a piece: the break falls two characters into the word.
    const auto lineWith = [](const QString &word) {
        // 800 copies of "the " (3200) and 149 of "brown-" (894) put the word at 4094, so the break
        // two characters into it falls at 4096.
        return QStringLiteral("the ").repeated(800) + QStringLiteral("brown-").repeated(149) +
               word + QStringLiteral("-brown").repeated(50);
    };
    // Puts the cursor at the start of the second block and scrolls to it, so the text around the
    // break is laid out and painted.
    const auto showBreak = [view] {
        QTextCursor cursor(view->document()->findBlockByNumber(1));
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
        view->viewport()->repaint();
    };
    // Collects underlined ranges from both blocks, in block order.
    const auto underlined = [view] {
        QStringList parts;
        for (const QTextBlock &block :
             {view->document()->findBlockByNumber(0), view->document()->findBlockByNumber(1)}) {
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    parts << block.text().mid(range.start, range.length);
            }
        }
        return parts;
    };

    controller.setText(lineWith(QStringLiteral("brown")));
    // One line was set, yet the document holds it as two blocks.
    ASSERT_EQ(view->document()->blockCount(), 2);
    // With brown, the second block begins own-, which confirms the split falls after br.
    ASSERT_TRUE(view->document()->findBlockByNumber(1).text().startsWith(QStringLiteral("own-")));
    showBreak();
    // brown, split as br and own, is checked whole, so neither part is flagged.
    EXPECT_EQ(underlined(), QStringList());

    controller.setText(lineWith(QStringLiteral("brwon")));
    showBreak();
    // The misspelt word is marked on both sides of the break: br ends block 0 and won starts block
    // 1.
    EXPECT_EQ(underlined(), QStringList({"br", "won"}));

    // One character into block 1, between the w and o of won, so the click lands on the part after
    // the break.
    QTextCursor onWord(view->document()->findBlockByNumber(1));
    onWord.movePosition(QTextCursor::NextCharacter);
    QMenu menu(window);
    menu.addAction(QStringLiteral("Copy"));
    window->writingAids()->addContextMenuActions(menu,
                                                 view->cursorRect(onWord).center() + QPoint(3, 0));
    QAction *mend = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->text() == "brown")
            mend = action;
    }
    ASSERT_TRUE(mend);
    // Mending from the second part must rewrite both parts, which gives back exactly the line with
    // brown.
    mend->trigger();
    // Compared whole, not printed: the line is a few thousand characters.
    EXPECT_TRUE(controller.getText() == lineWith(QStringLiteral("brown")));
    // One undo reverts the whole replacement across both blocks.
    view->undo();
    EXPECT_TRUE(controller.getText() == lineWith(QStringLiteral("brwon")));
}
