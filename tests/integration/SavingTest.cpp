/*
 * Integration tests of note saving through AppHarness and its fake scheduler. Edits mark a note
 * dirty, each save pass writes dirty notes to the note folder as XML property lists with encrypted
 * text and clears the mark, and quitting writes what is left. Failures are brought about by a
 * folder where the note file goes, by a small real filesystem, or by marking that no notes were
 * loaded. The tests then check that the note stays dirty and what the log, signals, title strip
 * and rescue folder show. LogCapture records lines from its creation, so several tests make it
 * late to count only what follows.
 */
#include "AppHarness.h"
#include "LogCapture.h"
#include "SmallFilesystem.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

// Null unless exactly one note is visible.
StickieWindowController *onlyNote(AppHarness &harness)
{
    const auto visible = harness.visibleControllers();
    return visible.size() == 1 ? visible.front() : nullptr;
}

// Key clicks through the text view, so the note is marked edited as real typing would.
void type(StickieWindowController *note, const QString &text)
{
    QTest::keyClicks(note->textView, text);
}

// Raw file bytes; empty when the file is missing or cannot be opened, as when a folder stands in
// its place.
QByteArray fileText(const AppHarness &harness, const QString &name)
{
    QFile file(harness.env.noteFolder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Saving, TypingIsWrittenAtTheNextPassWithEveryKey)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    ASSERT_NE(note, nullptr);
    type(note, "Shopping list");
    EXPECT_TRUE(note->isWindowEdited());
    // Typing alone writes nothing before a pass.
    EXPECT_TRUE(harness.env.noteFolderEntries().isEmpty());

    harness.runSavePass();
    const QString name = note->stickieAutosaveName();
    EXPECT_EQ(harness.env.noteFolderEntries(), QStringList({name}));
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(note->window()->title(), QStringLiteral("Shopping list"));

    const auto plist = harness.env.readNoteRecord(name);
    ASSERT_TRUE(plist);
    // Sorted, as QVariantMap returns its keys.
    const QStringList keys = {
        "collapsed", "colour", "expandedHeight",   "fontColour", "fontName", "fontSize", "length",
        "name",      "origin", "relativePosition", "text",       "visible",  "winSize"};
    EXPECT_EQ(plist->keys(), keys);
    EXPECT_EQ(
        harness.app().decryptString(plist->value(K::text).toString(), AppDelegate::passphrase),
        QStringLiteral("Shopping list"));
    EXPECT_EQ(plist->value(K::visible), QVariant(true));
    // The default colour is stored as an empty string.
    EXPECT_EQ(plist->value(K::colour), QVariant(QString()));
    EXPECT_EQ(plist->value(K::name), QVariant(name));
    // 13 is the length of "Shopping list".
    EXPECT_EQ(plist->value(K::length), QVariant(qint64(13)));
    EXPECT_EQ(plist->value(K::collapsed), QVariant(false));

    // Types as they stand in the file.
    const QByteArray xml = fileText(harness, name);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The patterns include the newline and tab the writer puts between key and value.
    EXPECT_TRUE(xml.contains("<key>length</key>\n\t<integer>13</integer>"));
    EXPECT_TRUE(xml.contains("<key>visible</key>\n\t<true/>"));
    EXPECT_TRUE(xml.contains("<key>expandedHeight</key>\n\t<real>"));
    EXPECT_TRUE(xml.contains("<key>fontSize</key>\n\t<real>"));
    EXPECT_TRUE(xml.contains("<key>origin</key>\n\t<data>"));
}

TEST(Saving, StoredTextDecryptsWithTheOpensslCommandLine)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    note->setText(QStringLiteral("Grüße, 🗒 notes"));
    note->window()->setDocumentEdited(true);
    harness.runSavePass();
    const auto plist = harness.env.readNoteRecord(note->stickieAutosaveName());
    ASSERT_TRUE(plist);

    QProcess openssl;
    // The key is the first 32 bytes of the passphrase as hex, the IV 32 hex zeros, which is 16
    // zero bytes, and the input one base64 line.
    openssl.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K",
                              AppDelegate::passphrase.toUtf8().left(32).toHex(), "-iv",
                              QByteArray(32, '0'), "-base64", "-A"});
    if (!openssl.waitForStarted())
        GTEST_SKIP() << "no openssl command";
    // The stored text is base64, so Latin-1 gives its exact bytes.
    openssl.write(plist->value(K::text).toString().toLatin1());
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(openssl.readAllStandardOutput()),
              QStringLiteral("Grüße, 🗒 notes"));
}

TEST(Saving, TwoEditsInOnePeriodGiveOneWriteAndACleanNoteNoMore)
{
    AppHarness harness;
    // Verbosity 4 is set before launch so the "writing" lines below are logged.
    harness.env.setDefault(DefaultsKey::verbosity, QVariant(qint64(4)));
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    LogCapture log;
    type(note, "a");
    // Half a second between keys, so both edits fall in one period.
    harness.platform.scheduler.advanceBy(0.5);
    type(note, "b");
    harness.runSavePass();
    // The extra passes find the note clean and write nothing.
    harness.runSavePass();
    harness.runSavePass();
    const QStringList writes = log.lines().filter(QRegularExpression("^writing "));
    ASSERT_EQ(writes.size(), 1);
    EXPECT_TRUE(writes.front().endsWith(" to " + harness.env.noteFolder() + u'/' +
                                        note->stickieAutosaveName()));
}

TEST(Saving, ClosingRecordsTheNoteAsClosedAndItStaysClosed)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    type(note, "to close");
    harness.runSavePass();
    const QString name = note->stickieAutosaveName();
    note->window()->close();
    // Closing does not write at once; the next pass records the note as closed.
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    EXPECT_EQ(harness.env.readNoteRecord(name)->value(K::visible), QVariant(false));
    EXPECT_EQ(harness.controllers().size(), 1u); // the controller stays in the collection

    harness.quit();
    harness.relaunch();
    ASSERT_EQ(harness.visibleControllers().size(), 1u);
    // The closed note stays hidden after relaunch, so a fresh note is the one shown.
    EXPECT_NE(harness.visibleControllers().front()->stickieAutosaveName(), name);
}

TEST(Saving, GeometryAndFoldStateSurviveARelaunch)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    type(note, "placed");
    // The frame is set first, then zoom folds the note, so the folded frame is saved along with
    // the expanded one.
    note->window()->setFrame(QRectF(40, 70, 310, 190), true);
    note->window()->zoom();
    harness.runSavePass();
    const QRectF folded = note->window()->frame();
    const QString name = note->stickieAutosaveName();

    harness.quit();
    harness.relaunch();
    StickieWindowController *again = onlyNote(harness);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->stickieAutosaveName(), name);
    EXPECT_EQ(again->window()->frame(), folded);
    EXPECT_TRUE(again->isCollapsed());
    again->window()->zoom();
    // Unfolding returns the frame set before folding.
    EXPECT_EQ(again->window()->frame(), QRectF(40, 70, 310, 190));
}

TEST(Saving, MovingAndResizingAreSaved)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    // Moving alone marks the note edited.
    note->window()->move(note->window()->pos() + QPoint(30, 40));
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    ASSERT_TRUE(harness.env.readNoteRecord(note->stickieAutosaveName()));
    note->window()->resize(note->window()->size() + QSize(15, 25));
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    // The stored size must equal the window's size after the resize.
    const auto size = KeyedArchive::unarchiveSize(
        harness.env.readNoteRecord(note->stickieAutosaveName())->value(K::winSize).toByteArray());
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, QSizeF(note->window()->size()));
}

TEST(Saving, FailedWriteKeepsTheNoteDirtyUntilItSucceeds)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    const QString path = harness.env.noteFolder() + u'/' + note->stickieAutosaveName();
    // A folder where the file should go makes every write fail, as root too.
    ASSERT_TRUE(QDir().mkpath(path + "/blocker"));
    type(note, "precious");
    LogCapture log;
    harness.runSavePass();
    // Logged with the path that failed.
    EXPECT_TRUE(log.contains(QStringLiteral("usuccessful saving to %1").arg(path)));
    EXPECT_TRUE(note->isWindowEdited());

    // With the folder gone, the next pass writes the text and clears the mark.
    QDir(path).removeRecursively();
    harness.runSavePass();
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(
        harness.app().decryptString(
            harness.env.readNoteRecord(note->stickieAutosaveName())->value(K::text).toString(),
            AppDelegate::passphrase),
        QStringLiteral("precious"));
}

TEST(Saving, AFailureThatGoesOnLogsItsLinesOnceThenOneLineAMinuteThenWhenItEnds)
{
    AppHarness harness;
    harness.launch();
    const auto notes = harness.visibleControllers();
    StickieWindowController *note = notes.front();
    harness.app().newStickie();
    StickieWindowController *other = harness.visibleControllers().back();
    const QString path = harness.env.noteFolder() + u'/' + note->stickieAutosaveName();
    const QString otherPath = harness.env.noteFolder() + u'/' + other->stickieAutosaveName();
    for (const QString &blocked : {path, otherPath})
        ASSERT_TRUE(QDir().mkpath(blocked + "/blocker"));
    type(note, "kept");
    type(other, "kept too");
    LogCapture log;
    // Five minutes of passes, every two seconds.
    for (int pass = 0; pass < 150; ++pass)
        harness.runSavePass();
    EXPECT_EQ(log.count(QStringLiteral("usuccessful saving to %1").arg(path)), 1);
    EXPECT_EQ(log.count(QStringLiteral("usuccessful saving to %1").arg(otherPath)), 1);
    const QString still =
        QStringLiteral("note %1 still cannot be saved").arg(note->stickieAutosaveName());
    // The first failure at 2 s, then a line at 62, 122, 182 and 242 s, each ending with the
    // line that names the file.
    const QStringList lines = log.lines();
    const qsizetype first = lines.indexOf(QStringLiteral("usuccessful saving to %1").arg(path));
    const qsizetype otherFirst =
        lines.indexOf(QStringLiteral("usuccessful saving to %1").arg(otherPath));
    ASSERT_GE(first, 0);
    ASSERT_GT(otherFirst, first);
    // Lines one full failure logs: from the note's first line up to the other note's first line.
    const qsizetype linesOfAFailure = otherFirst - first;
    // Four reminders for the note in five minutes.
    EXPECT_EQ(lines.filter(still).size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(still).constFirst().endsWith(lines.at(first)));
    // Two full failures plus four reminder lines for each of the two notes; nothing else.
    EXPECT_EQ(lines.size(), 2 * linesOfAFailure + 2 * 4) << lines.join('\n').toStdString();

    log.clear();
    QDir(path).removeRecursively();
    harness.runSavePass();
    EXPECT_EQ(log.lines()
                  .filter(QStringLiteral("note %1 is saved again").arg(note->stickieAutosaveName()))
                  .size(),
              1);
    // Once saved, the only line naming the note is the one saying so.
    EXPECT_EQ(log.lines().filter(note->stickieAutosaveName()).size(), 1);
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_TRUE(other->isWindowEdited());

    // A new failure of the same note is told in full again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/blocker"));
    type(note, " again");
    harness.runSavePass();
    // The log was cleared before the recovery, so one full line means the new failure is logged in
    // full.
    EXPECT_EQ(log.count(QStringLiteral("usuccessful saving to %1").arg(path)), 1);
}

TEST(Saving, TitleIsRefreshedEvenWhenTheSaveIsRefused)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    // Recording that no notes were loaded makes the pass refuse to write.
    UserDefaults::standardUserDefaults().setInteger(NoteStore::noneLoaded,
                                                    DefaultsKey::notesLoadedFrom);
    type(note, "   refused  ");
    harness.runSavePass();
    // The pass still sets the title, trimmed of surrounding spaces, and clears the edited mark.
    EXPECT_EQ(note->window()->title(), QStringLiteral("refused"));
    EXPECT_TRUE(harness.env.noteFolderEntries().isEmpty());
    EXPECT_FALSE(note->isWindowEdited());
}

TEST(Saving, TerminationWritesEveryDirtyNote)
{
    AppHarness harness;
    harness.launch();
    harness.app().newStickie();
    auto notes = harness.visibleControllers();
    ASSERT_EQ(notes.size(), 2u);
    type(notes[0], "first");
    type(notes[1], "second");
    const QStringList names = {notes[0]->stickieAutosaveName(), notes[1]->stickieAutosaveName()};
    // Quitting alone writes both notes, with no save pass run.
    harness.quit();
    for (const QString &name : names)
        EXPECT_TRUE(harness.env.readNoteRecord(name)) << name.toStdString();
}

TEST(Saving, SaveRunnerRearmsEveryTwoSeconds)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    // The first pass falls due two seconds after launch.
    EXPECT_DOUBLE_EQ(harness.platform.scheduler.nextDueIn(), 2.0);
    type(note, "x");
    // At 1.9 s nothing is saved; the next 0.1 s brings the pass.
    harness.platform.scheduler.advanceBy(1.9);
    EXPECT_TRUE(note->isWindowEdited());
    harness.platform.scheduler.advanceBy(0.1);
    EXPECT_FALSE(note->isWindowEdited());
    // After running, the pass is due again in two seconds.
    EXPECT_DOUBLE_EQ(harness.platform.scheduler.nextDueIn(), 2.0);
}

TEST(Saving, NewNoteOfARunStartedInTheSameSecondNeverTakesAnExistingName)
{
    AppHarness harness;
    harness.launch();
    type(onlyNote(harness), "first run");
    const QString firstName = onlyNote(harness)->stickieAutosaveName();
    harness.quit();
    // The new run counts its names from 0 again, within the same second as the first run.
    harness.relaunch();
    harness.app().newStickie();
    const auto notes = harness.visibleControllers();
    ASSERT_EQ(notes.size(), 2u);
    StickieWindowController *fresh = notes.back();
    // Counting from 0 again must still not give the new note the first run's name.
    EXPECT_NE(fresh->stickieAutosaveName(), firstName);
    type(fresh, "second run");
    harness.runSavePass();
    const auto first = harness.env.readNoteRecord(firstName);
    ASSERT_TRUE(first);
    // The first run's file still holds its own text.
    EXPECT_EQ(
        harness.app().decryptString(first->value(K::text).toString(), AppDelegate::passphrase),
        QStringLiteral("first run"));
}

// A note folder on a real full filesystem: the note keeps its last saved text and stays dirty,
// and is saved once space is free again.
TEST(Saving, AFullDiskNeverEmptiesANote)
{
    SmallFilesystem disk;
    // Skipped where no small filesystem can be made.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    AppHarness harness;
    QDir().mkpath(QFileInfo(harness.env.noteFolder()).path());
    // The note folder becomes a link into the small filesystem.
    ASSERT_TRUE(QFile::link(disk.path(), harness.env.noteFolder()));
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    // 1024 characters saved while there is still space.
    const QString saved(1024, u's');
    note->setText(saved);
    note->window()->setDocumentEdited(true);
    harness.runSavePass();
    const QString name = note->stickieAutosaveName();
    const QByteArray savedBytes = fileText(harness, name);
    ASSERT_FALSE(savedBytes.isEmpty());

    disk.fill();
    type(note, "more");
    LogCapture log;
    harness.runSavePass();
    EXPECT_TRUE(note->isWindowEdited());
    // The failed write leaves the earlier file byte for byte.
    EXPECT_EQ(fileText(harness, name), savedBytes);
    // The system's reason for the failure appears in the log.
    EXPECT_FALSE(log.lines().filter(QStringLiteral("No space left on device")).isEmpty())
        << log.lines().join('\n').toStdString();

    disk.drain();
    harness.runSavePass();
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(
        harness.app().decryptString(harness.env.readNoteRecord(name)->value(K::text).toString(),
                                    AppDelegate::passphrase),
        note->getText());
    // The saved text now has 1024 + 4 characters.
    EXPECT_EQ(note->getText().size(), saved.size() + 4);
}

// While a note cannot be saved its title strip carries a mark with the reason; the application
// says so once when saves start failing and once when they work again.
TEST(Saving, AFailingSaveMarksTheNoteUntilASaveWorks)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    const QString path = harness.env.noteFolder() + u'/' + note->stickieAutosaveName();
    ASSERT_TRUE(QDir().mkpath(path + "/blocker"));
    // Spies are made before the failures so each signal is counted.
    QSignalSpy failing(&harness.app(), &AppDelegate::savesFailing);
    QSignalSpy working(&harness.app(), &AppDelegate::savesWorkAgain);
    type(note, "precious");
    harness.runSavePass();
    // Two failing passes still give one savesFailing.
    harness.runSavePass();
    EXPECT_FALSE(note->window()->unsavedReason().isEmpty());
    EXPECT_TRUE(note->window()->titleStrip()->toolTip().startsWith("Not saved: "));
    ASSERT_EQ(failing.size(), 1);
    // The signal's first argument is the same reason the note shows.
    EXPECT_EQ(failing.front().front().toString(), note->window()->unsavedReason());
    EXPECT_EQ(working.size(), 0);

    QDir(path).removeRecursively();
    harness.runSavePass();
    EXPECT_TRUE(note->window()->unsavedReason().isEmpty());
    EXPECT_TRUE(note->window()->titleStrip()->toolTip().isEmpty());
    EXPECT_EQ(failing.size(), 1);
    EXPECT_EQ(working.size(), 1);
}

// What the note folder refuses at the end is written to the rescue folder as the note file it
// would have been.
TEST(Saving, TerminationKeepsUnsavableNotesInTheRescueFolder)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    const QString name = note->stickieAutosaveName();
    // A folder in place of the note file makes every write to the note folder fail.
    ASSERT_TRUE(QDir().mkpath(harness.env.noteFolder() + u'/' + name + "/blocker"));
    type(note, "typed before the end");
    LogCapture log;
    harness.quit();

    const QString rescue = harness.env.stateFolder() + QStringLiteral("/rescue");
    EXPECT_TRUE(log.contains(
        QStringLiteral("note %1 could not be saved; it is kept in %2").arg(name, rescue)))
        << log.lines().join('\n').toStdString();
    // The rescue copy is a property list under the note's own name.
    const auto record = PropertyList::dictionaryWithContentsOfFile(rescue + u'/' + name);
    ASSERT_TRUE(record);
    harness.relaunch();
    EXPECT_EQ(
        harness.app().decryptString(record->value(K::text).toString(), AppDelegate::passphrase),
        QStringLiteral("typed before the end"));
}

TEST(Saving, NoPassRunsWhileAnAlertIsUpAndTheRunnerGoesOnAfterIt)
{
    AppHarness harness;
    harness.launch();
    StickieWindowController *note = onlyNote(harness);
    const QString name = note->stickieAutosaveName();
    type(note, "typed before the alert");
    bool writtenWhileShown = true;
    // Runs while the alert is up: seven seconds pass, more than three periods, and any note file
    // written then is noted.
    harness.platform.alerts.whileShown = [&] {
        harness.platform.scheduler.advanceBy(7.0);
        writtenWhileShown = !harness.env.noteFolderEntries().isEmpty();
    };
    // The alert is answered with its first button.
    harness.platform.alerts.answers = {0};
    harness.app().runiCloudAlert();
    harness.platform.alerts.whileShown = nullptr;
    EXPECT_FALSE(writtenWhileShown);
    EXPECT_TRUE(note->isWindowEdited());

    // The pass that fell due runs once, not once for every period spent in the alert.
    LogCapture log;
    UserDefaults::standardUserDefaults().setInteger(4, DefaultsKey::verbosity);
    // Advancing by zero runs the pass that fell due during the alert.
    harness.platform.scheduler.advanceBy(0.0);
    // One write only, not one for each period spent in the alert.
    EXPECT_EQ(log.lines().filter(QStringLiteral("writing ")).size(), 1);
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_EQ(harness.env.noteFolderEntries(), QStringList({name}));
    type(note, " and after");
    // The runner keeps working after the alert.
    harness.runSavePass();
    EXPECT_FALSE(note->isWindowEdited());
}
