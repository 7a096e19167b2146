#include "store/NoteFileReader.h"
#include "platform/PropertyList.h"
#include "store/NoteFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace {

class NoteFileReaderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void writeRecord(const QString &name, qint64 number) const
    {
        ASSERT_TRUE(PropertyList::writeToFile({{QStringLiteral("n"), number}}, path(name)));
    }
    QTemporaryDir m_folder;
};

} // namespace

// Enough files that every core reads, with files that are not notes among them: each record
// reaches the caller's thread once, in the order of the paths.
TEST_F(NoteFileReaderTest, HandsEveryRecordOverInOrderOnTheCallingThread)
{
    constexpr int count = 700;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::number(i);
        if (i % 97 == 5) {
            QFile bad(path(name));
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("not a note");
        } else if (i % 101 != 7) { // and some that are missing
            writeRecord(name, i);
        }
        paths.append(path(name));
    }

    std::vector<qsizetype> order;
    bool otherThread = false;
    const auto caller = std::this_thread::get_id();
    NoteFileReader::readInOrder(paths, [&](qsizetype index, std::optional<QVariantMap> &&record) {
        otherThread = otherThread || std::this_thread::get_id() != caller;
        order.push_back(index);
        const bool note = index % 97 != 5 && index % 101 != 7;
        ASSERT_EQ(record.has_value(), note) << index;
        if (note) {
            EXPECT_EQ(record->value(QStringLiteral("n")).toLongLong(), index);
        }
    });

    ASSERT_EQ(order.size(), size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(order[size_t(i)], i);
    EXPECT_FALSE(otherThread);
}

TEST_F(NoteFileReaderTest, NoPathsMeanNoCalls)
{
    int calls = 0;
    NoteFileReader::readInOrder({}, [&](qsizetype, std::optional<QVariantMap> &&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// The folder's listing is read without QDir; it must list and order what QDir lists, hidden
// entries, folders and dangling links included, and tell the links apart.
TEST_F(NoteFileReaderTest, FolderEntriesAreThoseOfQDirInItsNameOrder)
{
    for (const QString &name :
         {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a10"), QStringLiteral("a9"),
          QStringLiteral(".hidden"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("Z z")})
        writeRecord(name, 1);
    QDir(m_folder.path()).mkdir(QStringLiteral("folder"));
    ASSERT_EQ(::symlink("b", QFile::encodeName(path(QStringLiteral("link"))).constData()), 0);
    ASSERT_EQ(::symlink("gone", QFile::encodeName(path(QStringLiteral("dangling"))).constData()),
              0);

    QStringList names;
    QStringList links;
    for (const NoteFolder::Entry &entry : NoteFolder::entries(m_folder.path())) {
        names.append(entry.name);
        if (entry.symLink)
            links.append(entry.name);
    }
    EXPECT_EQ(names, QDir(m_folder.path())
                         .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot,
                                    QDir::Name));
    EXPECT_EQ(links, QStringList({"dangling", "link"}));
    EXPECT_TRUE(NoteFolder::entries(path(QStringLiteral("missing"))).empty());
}
