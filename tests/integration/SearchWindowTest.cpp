#include "AppHarness.h"
#include "BrowserTestSupport.h"
#include "LogCapture.h"

#include "app/ApplicationMenu.h"
#include "browsers/NoteBrowsers.h"
#include "browsers/NoteSearchManager.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;
using namespace browsers;

namespace {

const QStringList shownColumns = {"name", "colour", "closed", "context"};

class SearchWindow : public ::testing::Test
{
protected:
    void launchWith(const QList<QVariantMap> &records)
    {
        for (const QVariantMap &record : records)
            harness.env.writeNoteRecord(record.value(K::name).toString(), record);
        harness.launch();
        search = std::make_unique<NoteSearchManager>(harness.app());
    }

    QVariantMap note(const QString &name, const QString &text, bool visible,
                     const QString &colour = "Yellow")
    {
        QVariantMap record = harness.record(name, text, visible);
        record.insert(K::colour, colour);
        return record;
    }

    QStringList names() const
    {
        QStringList result;
        for (const QVariantMap &match : search->matches)
            result.append(match.value(K::name).toString());
        return result;
    }

    void type(const QString &text) { QTest::keyClicks(search->searchField, text); }

    void searchFor(const QString &term)
    {
        search->searchField->clear();
        type(term);
    }

    BrowserTable &table() { return *search->table(); }

    AppHarness harness;
    std::unique_ptr<NoteSearchManager> search;
};

} // namespace

TEST_F(SearchWindow, SearchesAsTheUserTypesOpenAndClosedNotesInFolderOrder)
{
    launchWith({note("1", "Shopping: milk, eggs", true, "Green"),
                note("2", "Call the Milkman\r\nabout    Tuesday", false, "Pink"),
                note("3", "nothing to see", true), note("4", "milk milk milk", false)});
    search->showManager();
    EXPECT_EQ(search->mainWindow->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(table().model()->rowCount(), 0); // an empty field lists nothing

    type("MI");
    EXPECT_EQ(names(), QStringList({"1", "2", "4"}));
    type("lkman");
    EXPECT_EQ(rowsOf(table(), shownColumns),
              (QList<QStringList>{
                  {"Call the Milkman  ab", "Pink", "YES", "Call the Milkman about  Tuesd"}}));
    searchFor("milk");
    EXPECT_EQ(rowsOf(table(), shownColumns).first(),
              (QStringList{"Shopping: milk, eggs", "Green", "NO", "Shopping: milk, eggs"}));
    EXPECT_EQ(rowsOf(table(), {"context"}).last(), QStringList{"milk milk milk"});
}

TEST_F(SearchWindow, ShowingWithATermInTheFieldSearchesAtOnceOverFreshlyReadNotes)
{
    launchWith({note("1", "alpha", true)});
    search->showManager();
    type("alpha");
    EXPECT_EQ(names(), QStringList({"1"}));

    harness.env.writeNoteRecord("2", note("2", "alpha too", false));
    searchFor("alpha");
    EXPECT_EQ(names(), QStringList({"1"})); // the notes as read when the window was shown
    search->mainWindow->hide();
    search->showManager();
    EXPECT_EQ(names(), QStringList({"1", "2"}));
}

TEST_F(SearchWindow, UnreadableRecordsAndOddTermsNeitherMatchNorStopTheSearch)
{
    QVariantMap numberText = note("2", "x", false);
    numberText.insert(K::text, 12);
    QVariantMap notBase64 = note("3", "x", false);
    notBase64.insert(K::text, "*** find me ***");
    launchWith({note("1", "find me [a-z]* .? \\d here", true), numberText, notBase64,
                withoutKey(note("4", "find me", false), K::text),
                note("5", QString(10000, u'z') + "find me", false)});
    harness.env.writeNoteFile("junk", QByteArray("find me, not a record"));
    search->showManager();
    struct Case {
        const char *what;
        QString term;
        QStringList names;
    };
    const Case cases[] = {
        {"plain", "FIND ME", {"1", "5"}},
        {"regex taken literally", "[a-z]*", {"1"}},
        {"wildcards taken literally", ".?", {"1"}},
        {"backslash", "\\d", {"1"}},
        {"regex that would match", "f.nd", {}},
        {"only spaces", "   ", {}},
        {"one space", " ", {"1", "5"}},
        {"ten thousand characters", QString(10000, u'z'), {"5"}},
        {"ten thousand and one", QString(10001, u'z'), {}},
    };
    for (const Case &c : cases) {
        search->searchField->setText(c.term);
        EXPECT_EQ(names(), c.names) << c.what;
    }
    search->searchField->setText(QString(10000, u'z'));
    ASSERT_EQ(search->matches.size(), 1);
    EXPECT_EQ(columnOf(table(), "context").first(), QString(10000, u'z') + "find me");
}

TEST_F(SearchWindow, ChoosingAnOpenNoteBringsItForwardAndLeavesTheList)
{
    launchWith({note("1", "target one", true), note("2", "target two", true)});
    search->showManager();
    type("target");
    StickieWindowController *first = controllersNamed(harness, "1").front();
    QApplication::setActiveWindow(search->mainWindow);

    clickCell(table(), 0, "context");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == first->window(); }, 1000));
    EXPECT_EQ(names(), QStringList({"1", "2"}));
    EXPECT_EQ(harness.controllers().size(), 2u);
}

TEST_F(SearchWindow, ChoosingAClosedNoteReopensItOnceAndDropsItsRow)
{
    launchWith({note("1", "open target", true), note("2", "closed target", false, "Blue")});
    search->showManager();
    type("target");
    LogCapture log;
    clickCell(table(), 1, "name");

    EXPECT_TRUE(log.contains("stickie is not visible"));
    const auto reopened = controllersNamed(harness, "2");
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_TRUE(reopened.front()->window()->isVisible());
    EXPECT_EQ(reopened.front()->getText(), QStringLiteral("closed target"));
    EXPECT_EQ(names(), QStringList({"1"}));

    // The notes read at showing still say closed; choosing the row again gives no second window.
    searchFor("closed");
    ASSERT_EQ(rowsOf(table(), {"closed"}), QList<QStringList>{{"YES"}});
    clickCell(table(), 0, "name");
    EXPECT_EQ(controllersNamed(harness, "2"), reopened);
    EXPECT_EQ(log.count("stickie is not visible"), 2);
}

TEST_F(SearchWindow, FieldHasTheFocusAndTabThenArrowsChooseRows)
{
    launchWith({note("1", "key one", true), note("2", "key two", false)});
    search->showManager();
    QApplication::setActiveWindow(search->mainWindow);
    EXPECT_EQ(QApplication::focusWidget(), search->searchField.data());
    type("key");
    ASSERT_EQ(names(), QStringList({"1", "2"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), search->mainTableView.data());
    QTest::keyClick(search->mainTableView, Qt::Key_Down);
    QTest::keyClick(search->mainTableView, Qt::Key_Down);
    EXPECT_EQ(controllersNamed(harness, "2").size(), 1u);
    EXPECT_TRUE(controllersNamed(harness, "2").front()->window()->isVisible());
    EXPECT_EQ(names(), QStringList({"1"}));

    // With one row left, the first arrow key chooses it rather than moving past it.
    QApplication::setActiveWindow(search->mainWindow);
    search->mainTableView->setFocus();
    QTest::keyClick(search->mainTableView, Qt::Key_Down);
    EXPECT_EQ(table().selectedRow(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::activeWindow() == controllersNamed(harness, "1").front()->window();
        },
        1000));
}

TEST_F(SearchWindow, HeadersSortTheRowsByTheirKeys)
{
    launchWith({note("1", "b hit", false, "Red"), note("2", "A hit", true, "Blue"),
                note("3", "c hit", false, "Gray")});
    search->showManager();
    type("hit");
    struct Case {
        const char *column;
        QStringList names;
    };
    const Case cases[] = {
        {"name", {"2", "1", "3"}},   {"colour", {"2", "3", "1"}},
        {"closed", {"2", "3", "1"}}, // open notes first, equal keys keep their order
        {"closed", {"3", "1", "2"}}, {"context", {"2", "1", "3"}},
    };
    for (const Case &c : cases) {
        clickHeader(table(), c.column);
        EXPECT_EQ(names(), c.names) << c.column;
    }
    type("!"); // a new search stands in folder order again
    searchFor("hit");
    EXPECT_EQ(names(), QStringList({"1", "2", "3"}));
}

TEST_F(SearchWindow, NothingIsReadWithoutLoadedNotesOrAKnownCloudAccount)
{
    launchWith({note("1", "local hit", true)});
    UserDefaults::standardUserDefaults().setInteger(NoteStore::noneLoaded,
                                                    DefaultsKey::notesLoadedFrom);
    search->showManager();
    type("hit");
    EXPECT_TRUE(search->allnotes.isEmpty());
    EXPECT_TRUE(search->matches.isEmpty());

    MemoryKeyValueStore store;
    useCloudStore(harness, store, {note("c", "cloud hit", false)});
    UserDefaults::standardUserDefaults().removeObjectForKey(DefaultsKey::ubiquityIdentityToken);
    search->showManager();
    EXPECT_TRUE(search->matches.isEmpty());
}

TEST_F(SearchWindow, CloudStoreElementsAreSearchedInArrayOrder)
{
    launchWith({note("local", "local hit", true)});
    MemoryKeyValueStore store;
    useCloudStore(harness, store,
                  {note("b", "cloud hit b", false), note("a", "cloud hit a", true),
                   note("c", "no match", false)});
    search->showManager();
    type("HIT");
    EXPECT_EQ(rowsOf(table(), {"name", "closed"}),
              (QList<QStringList>{{"cloud hit b", "YES"}, {"cloud hit a", "NO"}}));
}

TEST_F(SearchWindow, OpensFromTheMenuWithCtrlF)
{
    harness.launch();
    NoteBrowsers browsers(harness.app());
    QAction *command = harness.app().applicationMenu().searchAction;
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(harness.visibleControllers().front()->window()->actions().contains(command));
    command->trigger();
    EXPECT_TRUE(browsers.search.mainWindow->isVisible());
}

TEST_F(SearchWindow, DeletingARowRemovesTheFileAndSearchesTheFreshListAgain)
{
    launchWith({note("1", "keep this hit", false), note("2", "drop this hit", false)});
    search->showManager();
    type("hit");
    for (int tag : {-1, 2, std::numeric_limits<int>::max()})
        search->tableViewNewDeleteMatchAction(tag);
    EXPECT_EQ(names(), QStringList({"1", "2"}));

    search->tableViewNewDeleteMatchAction(1);
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/2"));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/1"));
    EXPECT_EQ(search->allnotes.size(), 1);
    EXPECT_EQ(names(), QStringList({"1"}));
}
