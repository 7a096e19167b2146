/*
 * Drives note commands through AppDelegate on a launched app: the colour menu, the font and text
 * colour panels, export, the note shortcuts, new notes and the context menu. The NoteCommands
 * fixture launches, takes the first visible note and makes it key, since these commands act on the
 * active window. The font panel, save panel and beeper are platform fakes scripted through
 * harness.platform, and their counts show what was shown or sounded. savedRecord runs a save pass
 * before reading the note's record back, so checks see what was actually stored.
 */
#include "AppHarness.h"
#include "LogCapture.h"
#include "SmallFilesystem.h"

#include "app/ApplicationMenu.h"
#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

class NoteCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.launch();
        note = harness.visibleControllers().front();
        makeKey(note->window());
    }

    // Shown first, then made active, because the commands look at the active window.
    static void makeKey(QWidget *window)
    {
        window->show();
        QApplication::setActiveWindow(window);
    }

    // An empty map when no record was written, so the value checks fail and nothing crashes.
    QVariantMap savedRecord()
    {
        harness.runSavePass();
        return harness.env.readNoteRecord(note->stickieAutosaveName()).value_or(QVariantMap());
    }

    AppHarness harness;
    StickieWindowController *note = nullptr;
};

} // namespace

TEST_F(NoteCommands, ColourMenuRecolourstheKeyNoteAndTheNextPassStoresIt)
{
    struct Case {
        int tag;
        const char *name;
    };
    // Tags 0, 3 and 8 give Blue, Green and Yellow; 9, 10 and -1 all give White. Each pass must
    // recolour the note, mark it edited, and have the save pass store the name.
    const Case cases[] = {{0, "Blue"},  {3, "Green"},  {8, "Yellow"},
                          {9, "White"}, {10, "White"}, {-1, "White"}};
    for (const Case &c : cases) {
        harness.app().setColour(c.tag);
        EXPECT_EQ(note->getColour(), QString::fromLatin1(c.name)) << c.tag;
        EXPECT_TRUE(note->isWindowEdited()) << c.tag;
        EXPECT_EQ(savedRecord().value(K::colour), QVariant(QString::fromLatin1(c.name))) << c.tag;
    }
}

TEST_F(NoteCommands, ColourMenuActionsCarryTheTags)
{
    const QList<QAction *> items = harness.app().applicationMenu().colourMenu->actions();
    // Ten items; the one at index 6 gives Purple, so triggering it reaches setColour through the
    // action's tag.
    ASSERT_EQ(items.size(), 10);
    items.at(6)->trigger();
    EXPECT_EQ(note->getColour(), QStringLiteral("Purple"));
}

TEST_F(NoteCommands, ColourMenuOnThePreferencesAndConsoleWindowsStoresTheirColours)
{
    // These two views become the app's prefsWindow and the parent of consoleOutputView, so
    // setColour treats them as the preferences and console windows.
    StickieBackgroundView prefs;
    StickieBackgroundView console;
    auto *consoleText = new QPlainTextEdit(&console);
    harness.app().prefsWindow = &prefs;
    harness.app().consoleOutputView = consoleText;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();

    makeKey(&prefs);
    harness.app().setColour(3);
    EXPECT_EQ(prefs.colour(), QStringLiteral("Green"));
    EXPECT_EQ(defaults.stringForKey(DefaultsKey::prefsColour), QStringLiteral("Green"));

    makeKey(&console);
    harness.app().setColour(5);
    EXPECT_EQ(console.colour(), QStringLiteral("Pink"));
    EXPECT_EQ(defaults.stringForKey(DefaultsKey::consoleColour), QStringLiteral("Pink"));
    // Colouring the console leaves prefsColour as it was, and the note keeps no colour and no edit
    // mark.
    EXPECT_EQ(defaults.stringForKey(DefaultsKey::prefsColour), QStringLiteral("Green"));
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(note->getColour(), QString());
}

TEST_F(NoteCommands, ColourMenuWithAnotherWindowOrNoneKeyChangesNothing)
{
    // Neither a window the app does not know nor no active window at all changes the note.
    QWidget other;
    makeKey(&other);
    harness.app().setColour(2);
    QApplication::setActiveWindow(nullptr);
    harness.app().setColour(2);
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(note->getColour(), QString());
}

TEST_F(NoteCommands, FontAndTextColourComeBackAfterARelaunch)
{
    // The first installed family is used so the test does not depend on one font being present.
    const QString family = QFontDatabase::families().value(0);
    QFont chosen(family);
    chosen.setPointSizeF(21.0);
    // The panels return these scripted answers: 21 pt in that family and the colour (200, 30, 40).
    harness.platform.fontPanel.fonts = {chosen};
    harness.platform.fontPanel.colours = {QColor(200, 30, 40)};
    harness.app().showFontPanel();
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    makeKey(note->window());
    harness.app().showTextColourPanel();
    EXPECT_TRUE(note->isWindowEdited());
    const QVariantMap record = savedRecord();
    EXPECT_EQ(record.value(K::fontName), QVariant(family));
    EXPECT_EQ(record.value(K::fontSize).toDouble(), 21.0);

    const QString name = note->stickieAutosaveName();
    // After quit and relaunch the note must come back under the same autosave name with its font,
    // size and text colour.
    harness.quit();
    harness.relaunch();
    StickieWindowController *again = harness.visibleControllers().front();
    ASSERT_EQ(again->stickieAutosaveName(), name);
    EXPECT_EQ(again->textView->font().family(), family);
    EXPECT_EQ(again->textView->font().pointSizeF(), 21.0);
    EXPECT_EQ(again->textView->palette().color(QPalette::Text), QColor(200, 30, 40));
}

TEST_F(NoteCommands, CancelledPanelsChangeNothing)
{
    // With no answers scripted each panel counts as cancelled; each is shown once and nothing
    // changes.
    const QFont before = note->textView->font();
    harness.app().showFontPanel();
    harness.app().showTextColourPanel();
    EXPECT_EQ(harness.platform.fontPanel.fontPanelsShown, 1);
    EXPECT_EQ(harness.platform.fontPanel.colourPanelsShown, 1);
    EXPECT_EQ(note->textView->font(), before);
    EXPECT_FALSE(note->isWindowEdited());
}

class Export : public NoteCommands
{
protected:
    QString destination(const QString &fileName) const
    {
        return harness.env.home() + u'/' + fileName;
    }

    void exportAndRun()
    {
        // allowedFileTypes gains one entry each time the panel is shown; it is unchanged straight
        // after exportStickie, and processEvents lets the deferred panel run.
        const size_t panelsBefore = harness.platform.savePanel.allowedFileTypes.size();
        harness.app().exportStickie();
        // The panel waits until the menu action has returned.
        EXPECT_EQ(harness.platform.savePanel.allowedFileTypes.size(), panelsBefore);
        QCoreApplication::processEvents();
    }
};

TEST_F(Export, WritesTheExactTextInUtf8WithoutMarkingTheNoteEdited)
{
    // Non-ASCII text with an emoji and two lines, then text of only whitespace, which is still
    // exported rather than counted as empty.
    const QString texts[] = {QStringLiteral("Grüße 🗒\nzweite Zeile"),
                             QStringLiteral("  \n\n ")};
    int index = 0;
    for (const QString &text : texts) {
        note->setText(text);
        const QString path = destination(QStringLiteral("export%1.txt").arg(index++));
        harness.platform.savePanel.answers = {{true, path}};
        exportAndRun();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file holds exactly the UTF-8 bytes of the text, with nothing added before or after.
        EXPECT_EQ(file.readAll(), text.toUtf8());
        EXPECT_FALSE(note->isWindowEdited());
    }
    EXPECT_EQ(harness.platform.savePanel.allowedFileTypes,
              std::vector<QString>({QStringLiteral("txt"), QStringLiteral("txt")}));
    const SavePanelRequest &request = harness.platform.savePanel.requests.front();
    EXPECT_EQ(request.title, QStringLiteral("Export Note"));
    EXPECT_EQ(request.filter, QStringLiteral("Text files (*.txt)"));
    // The proposed name is the first line plus ".txt"; the whitespace-only text falls back to
    // "Note.txt".
    EXPECT_EQ(request.proposedName, QStringLiteral("Grüße 🗒.txt"));
    EXPECT_EQ(harness.platform.savePanel.requests.back().proposedName, QStringLiteral("Note.txt"));
    EXPECT_EQ(harness.platform.beeper.count, 0);
}

TEST_F(Export, EmptyNoteShowsNoPanel)
{
    exportAndRun();
    // An empty note shows no panel at all.
    EXPECT_TRUE(harness.platform.savePanel.allowedFileTypes.empty());
}

TEST_F(Export, CancelOrNoDestinationWritesNothing)
{
    note->setText(QStringLiteral("text"));
    // One cancelled answer and one accepted without a path: both show the panel, neither writes a
    // file or beeps.
    harness.platform.savePanel.answers = {{false, destination("cancelled.txt")},
                                          {true, std::nullopt}};
    exportAndRun();
    exportAndRun();
    EXPECT_EQ(harness.platform.savePanel.allowedFileTypes.size(), 2u);
    EXPECT_FALSE(QFile::exists(destination("cancelled.txt")));
    EXPECT_EQ(harness.platform.beeper.count, 0);
}

TEST_F(Export, UnwritableDestinationBeepsAndLogsTheReason)
{
    note->setText(QStringLiteral("text"));
    // A folder named "a folder.txt" and a path under folders that do not exist both make the write
    // fail.
    QDir(harness.env.home()).mkpath("a folder.txt");
    harness.platform.savePanel.answers = {{true, destination("missing/folder/note.txt")},
                                          {true, destination("a folder.txt")}};
    LogCapture log;
    QSignalSpy notices(&harness.app(), &AppDelegate::failureNotice);
    exportAndRun();
    exportAndRun();
    EXPECT_EQ(harness.platform.beeper.count, 2);
    // Beyond the beep, the user is told which file and why.
    ASSERT_EQ(notices.size(), 2);
    // The second argument of failureNotice starts with the path; for the folder a space and a
    // reason of more than 20 characters follow.
    EXPECT_TRUE(notices.at(0).at(1).toString().startsWith(destination("missing/folder/note.txt")));
    EXPECT_TRUE(notices.at(1).at(1).toString().startsWith(destination("a folder.txt") + ' '));
    EXPECT_GT(notices.at(1).at(1).toString().size(), destination("a folder.txt").size() + 20);
    const QStringList failures = log.lines().filter(QRegularExpression("^unable to save file: .+"));
    EXPECT_EQ(failures.size(), 2) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(note->isWindowEdited());
}

TEST_F(Export, AFullDiskKeepsTheEarlierFileBeepsAndLogs)
{
    // Skipped, with the reason given, when a small filesystem cannot be set up.
    SmallFilesystem disk;
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString path = disk.path() + QStringLiteral("/export.txt");
    note->setText(QStringLiteral("earlier"));
    harness.platform.savePanel.answers = {{true, path}};
    exportAndRun();
    // After the disk is filled, writing 2000 characters fails; the earlier file keeps "earlier",
    // there is one beep and the log names the error.
    disk.fill();
    note->setText(QString(2000, u'x'));
    harness.platform.savePanel.answers = {{true, path}};
    LogCapture log;
    exportAndRun();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
    EXPECT_EQ(harness.platform.beeper.count, 1);
    EXPECT_FALSE(log.lines().filter(QStringLiteral("No space left on device")).isEmpty());
}

TEST_F(Export, ExportsTheTextAsItWasWhenAsked)
{
    note->setText(QStringLiteral("before"));
    harness.platform.savePanel.answers = {{true, destination("snapshot.txt")}};
    // The text is taken when exportStickie is called, so the change made before the panel runs is
    // not exported.
    harness.app().exportStickie();
    note->setText(QStringLiteral("after"));
    QCoreApplication::processEvents();
    QFile file(destination("snapshot.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("before"));
}

TEST_F(Export, WithoutANoteKeyNothingHappens)
{
    note->setText(QStringLiteral("text"));
    // With the preferences key, and then with no window active, no panel is shown.
    StickieBackgroundView prefs;
    harness.app().prefsWindow = &prefs;
    makeKey(&prefs);
    harness.app().exportStickie();
    QApplication::setActiveWindow(nullptr);
    harness.app().exportStickie();
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness.platform.savePanel.allowedFileTypes.empty());
}

TEST_F(NoteCommands, EveryNoteCarriesTheCommandsAndTheirShortcuts)
{
    QStringList commands;
    // Every note window carries these actions, so their shortcuts work while that note is key.
    for (const QAction *action : note->window()->actions())
        commands.append(QString(action->text()).remove(u'&'));
    for (const char *command :
         {"New Note", "Close Note", "Colour", "Font…", "Text Colour…", "Export…", "Quit"})
        EXPECT_TRUE(commands.contains(QString::fromUtf8(command))) << command;

    // Ctrl+N sent to the text view adds a second visible note; Ctrl+W on it hides only that one.
    QTest::keyClick(note->textView, Qt::Key_N, Qt::ControlModifier);
    auto notes = harness.visibleControllers();
    ASSERT_EQ(notes.size(), 2u);
    StickieWindowController *added = notes.back();
    makeKey(added->window());
    QTest::keyClick(added->textView, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(added->window()->isVisible());
    EXPECT_TRUE(note->window()->isVisible());
}

TEST_F(NoteCommands, NewNotesCascade)
{
    harness.app().newStickie();
    harness.app().newStickie();
    const auto notes = harness.visibleControllers();
    ASSERT_EQ(notes.size(), 3u);
    // Each new note sits 22 pixels right and 22 down from the previous one and starts unedited.
    for (size_t i = 1; i < notes.size(); ++i) {
        const QPoint step = notes[i]->window()->pos() - notes[i - 1]->window()->pos();
        EXPECT_EQ(step, QPoint(22, 22)) << i;
        EXPECT_FALSE(notes[i]->isWindowEdited());
    }
}

TEST_F(NoteCommands, RightClickMakesThatNoteKeySoItsCommandsActOnIt)
{
    harness.app().newStickie();
    StickieWindowController *other = harness.visibleControllers().back();
    makeKey(note->window());
    // The right-click on the other note opens a popup and makes that note key, so setColour(7)
    // recolours it Red while the first note stays uncoloured.
    emit other->window()->customContextMenuRequested(QPoint(5, 5));
    // A menu item chosen while the menu is open acts on the key note.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    harness.app().setColour(7);
    QApplication::activePopupWidget()->close();
    EXPECT_EQ(other->getColour(), QStringLiteral("Red"));
    EXPECT_EQ(note->getColour(), QString());
}
