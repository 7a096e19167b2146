// The real binary killed with SIGKILL at random instants while the user types into notes of
// several sizes, and started again each time: no kill ever costs a saved text or leaves a file
// that is not a whole note.

#include "NotelarkTest.h"
#include "NumberedWords.h"
#include "WaitUntil.h"

#include "app/AppDelegate.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>

using e2e::waitUntil;

namespace {

namespace K = StickiePlistKey;

// CI runs a short loop; `make crash-loop` a long one.
int killCount()
{
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("NOTELARK_CRASH_KILLS", &ok);
    return ok && kills > 0 ? kills : 30;
}

} // namespace

class CrashLoop : public NotelarkTest
{
protected:
    // Notes from a few bytes to a giant single line, all open.
    void seedNotes()
    {
        const std::map<QString, QString> texts = {
            {QStringLiteral("1000000000000001"), QStringLiteral("small")},
            {QStringLiteral("1000000000000002"), numberedWords(12 * 1024)},
            {QStringLiteral("1000000000000003"), numberedWords(200 * 1024).replace(u' ', u'\n')},
            {QStringLiteral("1000000000000004"), numberedWords(2 * 1024 * 1024)},
        };
        QDir().mkpath(profile.noteFolder());
        for (const auto &[name, text] : texts) {
            const QVariantMap record{
                {K::name, name},
                {K::visible, true},
                {K::text, AES256::encryptString(text, AppDelegate::passphrase)},
            };
            ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name));
            m_names.insert(name);
        }
    }

    // Every entry of the note folder that a listing takes for a note is one of ours, a whole
    // property list whose text decrypts; the texts by note name.
    std::map<QString, QString> readEveryNote()
    {
        std::map<QString, QString> texts;
        for (const QString &name : profile.noteNames()) {
            EXPECT_TRUE(m_names.count(name)) << "a file that is not a note: " << name.toStdString();
            const auto record = profile.record(name);
            EXPECT_TRUE(record) << name.toStdString() << " is not a whole property list";
            if (!record)
                continue;
            const auto text =
                AES256::decryptString(record->value(K::text).toString(), AppDelegate::passphrase);
            EXPECT_TRUE(text) << name.toStdString() << " does not decrypt";
            texts[name] = text.value_or(QString());
        }
        return texts;
    }

    std::set<QString> m_names;
};

TEST_F(CrashLoop, NoKillCostsASavedText)
{
    seedNotes();
    const unsigned seed = 20261212;
    std::mt19937 random(seed);
    const int kills = killCount();
    // Tokens that were in a note's file before a kill, by note.
    std::map<QString, std::set<QString>> saved;
    int killedWhileLoading = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill << " of seed " << seed);
        auto app = launch();
        ASSERT_TRUE(app->started());
        // One kill in five lands while the notes are being loaded and placed.
        if (random() % 5 == 0) {
            QThread::msleep(random() % 800);
            ++killedWhileLoading;
        } else {
            ASSERT_TRUE(xvfb.waitForWindowCount(int(m_names.size())))
                << "every note opens once, no more: " << app->standardError().toStdString();
            const QList<XvfbSession::Window> windows = xvfb.visibleWindows();
            const auto window = windows.at(int(random() % unsigned(windows.size())));
            const QString token = QStringLiteral(" k%1z ").arg(kill);
            xvfb.type(window, token);
            // Past a save pass or not, at random.
            QThread::msleep(random() % 2500);
        }
        // What is on disk now was saved before the kill.
        for (const auto &[name, text] : readEveryNote()) {
            for (int k = 0; k <= kill; ++k) {
                const QString token = QStringLiteral("k%1z").arg(k);
                if (text.contains(token))
                    saved[name].insert(token);
            }
        }
        ASSERT_TRUE(app->sendSignal(SIGKILL));
        app->waitForExit();

        const auto after = readEveryNote();
        EXPECT_EQ(after.size(), m_names.size());
        for (const auto &[name, tokens] : saved) {
            const auto found = after.find(name);
            ASSERT_NE(found, after.end()) << name.toStdString() << " is gone";
            for (const QString &token : tokens)
                EXPECT_TRUE(found->second.contains(token))
                    << token.toStdString() << " was saved in " << name.toStdString();
        }
        if (HasFailure())
            break;
        // A long run shows how far it got.
        if ((kill + 1) % 50 == 0) {
            std::printf("%d kills done\n", kill + 1);
            std::fflush(stdout);
        }
    }
    std::set<QString> all;
    for (const auto &[name, tokens] : saved)
        all.insert(tokens.begin(), tokens.end());
    RecordProperty("kills", kills);
    RecordProperty("killedWhileLoading", killedWhileLoading);
    RecordProperty("tokensSaved", int(all.size()));
    std::printf("%d kills (%d while loading), %d typed tokens saved before a kill\n", kills,
                killedWhileLoading, int(all.size()));
}
