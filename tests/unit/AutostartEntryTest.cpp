#include "platform/AutostartEntry.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AutostartEntryTest : public ::testing::Test
{
protected:
    QString path() const
    {
        return m_folder.path() + "/autostart/io.github.notelark.Notelark.desktop";
    }
    void writeEntry(const QByteArray &contents) const
    {
        QDir().mkpath(m_folder.path() + "/autostart");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(AutostartEntryTest, TheFileIsTheState)
{
    AutostartEntry entry(path());
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.setEnabled(true, "/usr/bin/notelark"));
    EXPECT_TRUE(entry.isEnabled());
    const QByteArray written = contents();
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));
    EXPECT_TRUE(written.contains("\nExec=/usr/bin/notelark\n"));
    EXPECT_TRUE(written.contains("\nIcon=io.github.notelark.Notelark\n"));

    ASSERT_TRUE(entry.setEnabled(false, "/usr/bin/notelark"));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.setEnabled(false, "/usr/bin/notelark")); // nothing to remove is fine
}

TEST_F(AutostartEntryTest, AnEntrySwitchedOffElsewhereReadsAsOff)
{
    const struct {
        QByteArray contents;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=notelark\n", true},
        {"[Desktop Entry]\nExec=notelark\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=notelark\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=notelark\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=notelark\nX-GNOME-Autostart-enabled=false\n", false},
        // A key of another group is not the entry's.
        {"[Desktop Entry]\nExec=notelark\n[Desktop Action x]\nHidden=true\n", true},
        {"", true},
    };
    for (const auto &c : cases) {
        writeEntry(c.contents);
        EXPECT_EQ(AutostartEntry(path()).isEnabled(), c.enabled) << c.contents.constData();
    }
}

TEST_F(AutostartEntryTest, ExecQuotesWhatTheDesktopWouldSplitOrExpand)
{
    const struct {
        const char *program;
        const char *exec;
    } cases[] = {
        {"/usr/bin/notelark", "/usr/bin/notelark"},
        {"/opt/my apps/notelark", "\"/opt/my apps/notelark\""},
        {"/home/a\"b/notelark", "\"/home/a\\\\\"b/notelark\""},
        {"/home/$USER/notelark", "\"/home/\\\\$USER/notelark\""},
        {"/home/100%/notelark", "\"/home/100%%/notelark\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AutostartEntry::execValue(c.program), QString::fromUtf8(c.exec)) << c.program;
}

TEST_F(AutostartEntryTest, AFolderThatCannotBeWrittenLeavesTheStateOffAndSaysWhy)
{
    // A file where the autostart folder belongs: no one, root included, can write there.
    QFile blocker(m_folder.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture log;
    AutostartEntry entry(path());
    EXPECT_FALSE(entry.setEnabled(true, "/usr/bin/notelark"));
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith("cannot write the autostart entry " + path()));
}
