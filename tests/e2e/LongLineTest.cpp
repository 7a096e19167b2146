// A note holding one long line, edited in the real notelark binary on a private X server with
// real keys: what it saves is exactly the line, however the keys took it apart and put it back.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "NumberedWords.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "app/AppDelegate.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

using e2e::str;
using e2e::waitUntil;

class LongLineTest : public NotelarkTest
{
protected:
    static inline const QString name = QStringLiteral("20260101090000001");

    void writeNote(const QString &text)
    {
        QDir().mkpath(profile.noteFolder());
        const QVariantMap record{{"name", name},
                                 {"text", AES256::encryptString(text, AppDelegate::passphrase)},
                                 {"visible", true}};
        ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name));
    }

    ::testing::AssertionResult savesExactly(const QString &text) const
    {
        const QString saved = profile.noteText(name).value_or(QString());
        if (saved == text)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the note file holds " << saved.size() << " characters, " << saved.count(u'\n')
               << " line breaks among them";
    }

    // Sends the keys, then waits for the save pass that follows them.
    bool keysThenSave(const NotelarkProcess &app, XvfbSession::Window note, const QStringList &keys)
    {
        for (const QString &key : keys) {
            if (!xvfb.key(note, key))
                return false;
        }
        const QDateTime sent = QDateTime::currentDateTime();
        return waitUntil([&] {
            const QList<QDateTime> writes = app.writeTimes();
            return !writes.isEmpty() && writes.last() > sent;
        });
    }
};

TEST_F(LongLineTest, CutAndPasteInPlaceAndUndoneDeletionSaveTheLineAsItWas)
{
    const QString line = numberedWords(20000);
    writeNote(line);
    const auto app = launch();
    const auto note = xvfb.waitForWindow(QStringLiteral("^w0 w1 w2 w3"));
    ASSERT_TRUE(note) << str(app->standardError());

    ASSERT_TRUE(keysThenSave(*app, *note, {"ctrl+a", "ctrl+x", "ctrl+v"}))
        << str(app->standardError());
    EXPECT_TRUE(savesExactly(line)) << "after cut and paste in place";

    ASSERT_TRUE(keysThenSave(*app, *note, {"ctrl+a", "Delete", "ctrl+z"}))
        << str(app->standardError());
    EXPECT_TRUE(savesExactly(line)) << "after select all, delete, undo";
}
