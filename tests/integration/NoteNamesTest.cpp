#include "AppHarness.h"
#include "LogCapture.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "store/NoteName.h"
#include "store/StickiePlistKeys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace K = StickiePlistKey;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every open note's name with its text, after each has been edited and saved.
std::map<QString, QString> saveEveryNote(AppHarness &harness)
{
    std::map<QString, QString> texts;
    for (StickieWindowController *note : harness.visibleControllers()) {
        note->window()->setDocumentEdited(true);
        texts[note->stickieAutosaveName()] = note->getText();
    }
    harness.runSavePass();
    return texts;
}

QString storedText(AppHarness &harness, const QString &fileName)
{
    const auto record = harness.env.readNoteRecord(fileName);
    if (!record)
        return QStringLiteral("<no record>");
    return harness.app()
        .decryptString(record->value(K::text).toString(), AppDelegate::passphrase)
        .value_or(QStringLiteral("<undecryptable>"));
}

} // namespace

// Copies of a note under other file names (a sync tool's conflict, a backup, a temporary file
// of an older build left by a kill) each open under a name of their own, and after saving every
// text is still on disk.
TEST(NoteNames, OneWindowPerNameAndEveryTextSurvives)
{
    AppHarness harness;
    harness.env.writeNoteRecord("Y", harness.record("Y", "original"));
    harness.env.writeNoteRecord("Y (conflicted copy)", harness.record("Y", "conflicted"));
    harness.env.writeNoteRecord("Y.Ab3dE9", harness.record("Y", "left by a kill"));
    harness.env.writeNoteRecord("A", harness.record("B", "claims B"));
    harness.env.writeNoteFile("B", "a text file the loader rejects\n");
    // A closed note's name is taken too, though the launch reads little else of it.
    harness.env.writeNoteRecord("C", harness.record("C", "closed", false));
    harness.env.writeNoteRecord("D", harness.record("C", "claims a closed note's name"));
    harness.launch();

    const auto texts = saveEveryNote(harness);
    EXPECT_EQ(texts, (std::map<QString, QString>{{"Y", "original"},
                                                 {"Y (conflicted copy)", "conflicted"},
                                                 {"Y.Ab3dE9", "left by a kill"},
                                                 {"A", "claims B"},
                                                 {"D", "claims a closed note's name"}}));
    EXPECT_EQ(storedText(harness, "C"), QStringLiteral("closed"));
    for (const auto &[name, text] : texts)
        EXPECT_EQ(storedText(harness, name), text) << name.toStdString();
    EXPECT_EQ(bytesOf(harness.env.noteFolder() + "/B"),
              QByteArray("a text file the loader rejects\n"));
}

TEST(NoteNames, StaleTemporaryFilesAreRemovedAndNeverOpened)
{
    AppHarness harness;
    harness.env.writeNoteRecord("Y", harness.record("Y", "the note"));
    harness.env.writeNoteRecord(".Y.tmp-Zx81aB", harness.record("Y", "half written"));
    harness.env.writeNoteRecord(".Y.undecryptable", harness.record("Y", "kept copy"));
    harness.launch();
    ASSERT_EQ(harness.visibleControllers().size(), 1u);
    EXPECT_EQ(harness.visibleControllers().front()->getText(), QStringLiteral("the note"));
    EXPECT_EQ(harness.env.noteFolderEntries(), QStringList({".Y.undecryptable", "Y"}));
}

// A link in the note folder is replaced by the note's own file; what it points at is untouched.
TEST(NoteNames, SavesNeverWriteThroughASymlink)
{
    AppHarness harness;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("outside");
    harness.env.writeNoteRecord("L", harness.record("L", "linked"));
    QFile::rename(harness.env.noteFolder() + "/L", outside);
    const QByteArray outsideBytes = bytesOf(outside);
    ASSERT_TRUE(QFile::link(outside, harness.env.noteFolder() + "/L"));
    LogCapture log;
    harness.launch();
    EXPECT_FALSE(log.lines().filter(QStringLiteral("/L is a symbolic link")).isEmpty());
    ASSERT_EQ(harness.visibleControllers().size(), 1u);
    EXPECT_EQ(harness.visibleControllers().front()->getText(), QStringLiteral("linked"));

    saveEveryNote(harness);
    EXPECT_EQ(bytesOf(outside), outsideBytes);
    EXPECT_FALSE(QFileInfo(harness.env.noteFolder() + "/L").isSymLink());
    EXPECT_EQ(storedText(harness, "L"), QStringLiteral("linked"));
}

TEST(NoteNames, ADanglingSymlinkTakesItsName)
{
    AppHarness harness;
    QTemporaryDir elsewhere;
    QDir().mkpath(harness.env.noteFolder());
    // The names this run would hand out first, this second and the next.
    QStringList linked;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QDateTime &time : {now, now.addSecs(1)}) {
        for (int serial = 0; serial < 4; ++serial) {
            const QString name = NoteName::make(time, serial);
            ASSERT_TRUE(
                QFile::link(elsewhere.filePath(name), harness.env.noteFolder() + u'/' + name));
            linked.append(name);
        }
    }
    harness.launch();
    StickieWindowController *note = harness.visibleControllers().front();
    EXPECT_FALSE(linked.contains(note->stickieAutosaveName()));
    saveEveryNote(harness);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}
