/*
 * Drives the import, backup and restore paths end to end, both through a running application's
 * answerImportRequest and through the ImportCommand functions that run without one. Each test gets
 * a fresh AppHarness whose home already holds a copy of the xpad fixture folder, made in SetUp
 * before any launch. Results are read back by decrypting every stored note record and keying it by
 * its plain text, so assertions name notes by content rather than by file name. Command output is
 * captured through temporary files and compared as one string, standard output followed by
 * standard error.
 */
#include "AppHarness.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "MemoryKeyValueStore.h"
#include "QStringPrinter.h"

#include "cli/ImportCommand.h"
#include "import/NoteBackup.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "store/AES256.h"
#include "store/NoteText.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

namespace K = StickiePlistKey;

namespace {

// NOTELARK_FIXTURES is a macro joined to a string literal, so the fixture root is fixed when the
// test is built, not looked up from the working directory.
const QString fixtures = QStringLiteral(NOTELARK_FIXTURES "/import");

// Copies only the regular files of one folder level and creates the target path first; subfolders
// are not followed, and a failed copy fails the test with the file's name.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + u'/' + name)) << name.toStdString();
}

// A record whose text does not decrypt maps to a marker string rather than to an empty string, so
// in notesByText it cannot take the place of a note that is really empty.
QString plainText(const QVariantMap &record)
{
    return AES256::decryptString(record.value(K::text).toString(), NoteText::passphrase())
        .value_or(QStringLiteral("<undecryptable>"));
}

// What a command printed.
template <typename Run> QString printed(Run run, int expectedExit = 0)
{
    // Both streams are anonymous temporary files, so the command writes through real FILE
    // pointers; the exit code is checked before anything is read back.
    std::FILE *out = std::tmpfile();
    std::FILE *errors = std::tmpfile();
    EXPECT_EQ(run(out, errors), expectedExit);
    QByteArray bytes;
    // Standard output is read first and standard error second, so an expected error message
    // appears after any normal output in the returned string.
    for (std::FILE *file : {out, errors}) {
        // The command leaves each stream positioned at its end, so it has to be rewound before
        // reading.
        std::rewind(file);
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns zero; each stream is closed once it is
        // drained, which also deletes the temporary file.
        while (size_t count = std::fread(buffer, 1, sizeof buffer, file))
            bytes.append(buffer, static_cast<qsizetype>(count));
        std::fclose(file);
    }
    // The bytes are decoded as UTF-8, which the expected imported text with non-ASCII letters
    // depends on.
    return QString::fromUtf8(bytes);
}

class ImportAndBackupTest : public ::testing::Test
{
protected:
    // Puts the xpad fixture at .config/xpad under the harness home before any test launches; the
    // restore and backup tests simply leave it unused.
    void SetUp() override
    {
        copyFolder(fixtures + "/xpad/typical", harness.env.home() + "/.config/xpad");
    }

    // Every record of the note folder by its text.
    QMap<QString, QVariantMap> notesByText() const
    {
        // QMap::insert replaces on an equal key, so two notes with the same text would keep only
        // the last one read; every test here gives its notes distinct text.
        QMap<QString, QVariantMap> notes;
        for (const QString &name : QDir(harness.env.noteFolder()).entryList(QDir::Files)) {
            const auto record = harness.env.readNoteRecord(name);
            // Files that do not read as a record are passed over instead of failing the helper.
            if (record)
                notes.insert(plainText(*record), *record);
        }
        return notes;
    }

    void waitForBackup()
    {
        // The spy exists before the save pass starts, so a backupFinished emitted during the pass
        // is still counted; the wait ends at the first emission.
        QSignalSpy finished(&harness.app(), &AppDelegate::backupFinished);
        harness.runSavePass();
        ASSERT_EVENTUALLY(!finished.isEmpty());
    }

    AppHarness harness;
    // The application's today hook reads this field, so advancing it moves the application's day
    // without touching the system clock.
    QDate day{2026, 12, 1};
};

TEST_F(ImportAndBackupTest, TheRunningApplicationShowsImportedPadsAtOnceAndStoresThem)
{
    harness.launch();
    // Counted before importing, so the later checks do not depend on how many notes the launch
    // itself opened.
    const size_t before = harness.visibleControllers().size();
    // A request names a verb and a source; the reply carries either a refusal or a report.
    const auto reply = harness.app().answerImportRequest("import", "xpad");
    ASSERT_FALSE(reply.refusal);
    EXPECT_EQ(reply.report, "Xpad: 3 notes imported");
    // The two open pads are windows at once, in Xpad's yellow; the hidden one is a closed note.
    ASSERT_EVENTUALLY_EQ(harness.visibleControllers().size(), before + 2);
    const auto shown = harness.visibleControllers();
    EXPECT_EQ(shown.back()->getColour(), "Yellow");
    // Records reach the disk only through a save pass, so notesByText is read after one.
    harness.runSavePass();
    const auto notes = notesByText();
    ASSERT_TRUE(notes.contains("Pink and hidden\n"));
    const QVariantMap hidden = notes.value("Pink and hidden\n");
    EXPECT_EQ(hidden.value(K::visible), false);
    EXPECT_EQ(hidden.value(K::colour), "Pink");
    // The font colour is stored as an archived colour and must be unarchived before it can be
    // compared.
    EXPECT_EQ(KeyedArchive::unarchiveColour(hidden.value(K::fontColour).toByteArray()),
              QColor(20, 20, 200));
    ASSERT_TRUE(notes.contains("Second pad\n"));
    EXPECT_EQ(notes.value("Second pad\n").value(K::visible), true);
    EXPECT_EQ(
        KeyedArchive::unarchiveSize(notes.value("Second pad\n").value(K::winSize).toByteArray()),
        QSizeF(377, 300));

    // A second import of the same source adds nothing and counts all three notes as already
    // imported.
    EXPECT_EQ(harness.app().answerImportRequest("import", "xpad").report,
              "Xpad: 0 notes imported, 3 already imported");
    // Pending events are processed so that any window a repeated import opened would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.visibleControllers().size(), before + 2);
    // An unknown source name is refused with a pointer to the help text, not reported as zero
    // notes.
    EXPECT_EQ(harness.app().answerImportRequest("import", "nothing").refusal,
              "no app is called 'nothing' (see notelark --help)");
    // Xpad's own folder is as it was.
    EXPECT_EQ(QDir(harness.env.home() + "/.config/xpad").entryList(QDir::Files),
              QDir(fixtures + "/xpad/typical").entryList(QDir::Files));
}

TEST_F(ImportAndBackupTest, WithCloudStorageTheNotesGoToTheCloudStore)
{
    // The fake cloud platform gets an account token and the in-memory store before launch, so the
    // application starts with an account available.
    MemoryKeyValueStore store;
    harness.platform.cloud.token = QByteArrayLiteral("account-token");
    harness.platform.cloud.store = &store;
    harness.launch(1);
    harness.platform.scheduler.advanceBy(0.5); // the embargo after the load ends
    EXPECT_EQ(harness.app().answerImportRequest("import", "xpad").report, "Xpad: 3 notes imported");
    harness.runSavePass();
    QStringList texts;
    // The cloud store keeps every note in one array under notesArray; each element is a record
    // map, decrypted the same way as a file record.
    for (const QVariant &element : store.objectForKey("notesArray").toList())
        texts.append(plainText(element.toMap()));
    // Sorted, because the order of the array is not what the test checks.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Pink and hidden\n", "Second pad\n",
                                  "Shopping\n- milk\n- bread ünïcode\n"}));
    // With the cloud store in use, nothing is written to the local note folder.
    EXPECT_TRUE(harness.env.noteFolderEntries().isEmpty());
}

TEST_F(ImportAndBackupTest, TheCommandWritesTheNotesWhenNoApplicationRuns)
{
    // The listing reports four notes for the source while importing brings in three; both numbers
    // come from the fixture as the command sees it.
    EXPECT_EQ(printed([](auto out, auto) { return ImportCommand::listSources(out); }),
              "Xpad: 4 notes\n");
    // Asking for all yields the same single xpad report line as asking for xpad by name.
    EXPECT_EQ(printed([](auto out, auto errors) {
                  return ImportCommand::importIntoStore("all", out, errors);
              }),
              "Xpad: 3 notes imported\n");
    // QMap keys come back sorted, so the expected list is in sorted order.
    EXPECT_EQ(notesByText().keys(), (QStringList{"Pink and hidden\n", "Second pad\n",
                                                 "Shopping\n- milk\n- bread ünïcode\n"}));
    EXPECT_EQ(printed([](auto out, auto errors) {
                  return ImportCommand::importIntoStore("xpad", out, errors);
              }),
              "Xpad: 0 notes imported, 3 already imported\n");
    // The application finds them at its next start, the open ones open.
    harness.launch();
    // Two of the three imported notes are open, so the launch opens those two and no new empty
    // note.
    EXPECT_EQ(harness.visibleControllers().size(), 2u);
}

TEST_F(ImportAndBackupTest, ADailyBackupIsWrittenAfterTheFirstPassOfEachDayAndRotated)
{
    // One stored note gives the backup something to copy; its text, kept safe, is nine bytes long,
    // which is the file size checked below.
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "kept safe"));
    // The lambda captures this, not a copy of day, so every later change to day reaches the
    // application.
    harness.app().today = [this] { return day; };
    // The spy is set up before launch so that the backup written after the first save pass of the
    // launch is counted.
    QSignalSpy finished(&harness.app(), &AppDelegate::backupFinished);
    harness.launch();
    const NoteBackup backups(harness.env.stateFolder() + "/backups");
    ASSERT_EVENTUALLY(finished.size() == 1);
    EXPECT_TRUE(backups.hasBackupFor(day));
    // The backed-up text file holds the plain nine bytes of the note text, not its ciphertext.
    EXPECT_EQ(QFile(backups.pathFor(day) + "/text/2026110101.txt").size(), 9);

    // Later passes of the same day leave it alone; the next day gets its own.
    harness.runSavePass();
    // The short wait gives a second, unwanted backup the chance to finish before the count is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
    // Forty consecutive days each produce one backup, and rotation must leave only ten of them.
    for (int i = 0; i < 40; ++i) {
        day = day.addDays(1);
        waitForBackup();
    }
    const QList<NoteBackup::Entry> kept = backups.list();
    EXPECT_EQ(kept.size(), 10);
    // list() puts the newest backup first, so its front entry is the last day reached, holding the
    // single note.
    EXPECT_EQ(kept.front().day, day);
    EXPECT_EQ(kept.front().notes, 1);
}

TEST_F(ImportAndBackupTest, RestoringAddsExtraNotesAndOverwritesNothing)
{
    // The third argument false stores the note as closed, so the launch opens none of these notes.
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "as backed up", false));
    harness.env.writeNoteRecord("2026110102",
                                harness.record("2026110102", "only in the backup", false));
    const QString backup = harness.env.home() + "/backup";
    ASSERT_EQ(
        printed([&](auto out, auto errors) { return ImportCommand::backUp(backup, out, errors); }),
        "2 notes backed up to " + backup + "\n");
    // Since the backup: one note changed, one deleted.
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "changed since", false));
    // Removing the file directly stands for a note deleted after the backup was made.
    QFile::remove(harness.env.noteFolder() + "/2026110102");

    harness.launch();
    const auto reply = harness.app().answerImportRequest("restore", backup);
    // Both backed-up notes count as restored: the deleted one comes back under its own name, the
    // changed one as an extra note.
    EXPECT_EQ(reply.report, "2 notes restored from " + backup);
    harness.runSavePass();
    const auto notes = notesByText();
    EXPECT_EQ(notes.value("changed since").value(K::name), "2026110101");
    EXPECT_EQ(notes.value("only in the backup").value(K::name), "2026110102");
    ASSERT_TRUE(notes.contains("as backed up"));
    // The backed-up version of the changed note gets a different name, so the current note with
    // that name is not overwritten.
    EXPECT_NE(notes.value("as backed up").value(K::name), "2026110101");
    // A folder holding no backup is refused with its path rather than reported as zero notes
    // restored.
    EXPECT_EQ(harness.app().answerImportRequest("restore", harness.env.home() + "/nothing").refusal,
              harness.env.home() + "/nothing holds no backup");
}

TEST_F(ImportAndBackupTest, TheCommandRestoresBesideTheNotesWhenNoApplicationRuns)
{
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "as backed up", false));
    const QString backup = harness.env.home() + "/backup";
    // The output of the backup is not checked here; the previous test already checks it.
    printed([&](auto out, auto errors) { return ImportCommand::backUp(backup, out, errors); });
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "changed since", false));

    EXPECT_EQ(printed([&](auto out, auto errors) {
                  return ImportCommand::restoreIntoStore(backup, out, errors);
              }),
              "1 note restored from " + backup + "\n");
    const auto notes = notesByText();
    EXPECT_EQ(notes.value("changed since").value(K::name), "2026110101");
    ASSERT_TRUE(notes.contains("as backed up"));
    EXPECT_NE(notes.value("as backed up").value(K::name), "2026110101");
    // A folder without a backup makes the command exit with 1 and print an error prefixed with the
    // program name.
    EXPECT_EQ(printed(
                  [&](auto out, auto errors) {
                      return ImportCommand::restoreIntoStore(harness.env.home(), out, errors);
                  },
                  1),
              "notelark: " + harness.env.home() + " holds no backup\n");
}

} // namespace
