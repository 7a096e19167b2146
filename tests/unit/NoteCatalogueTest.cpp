#include "cli/NoteCatalogue.h"
#include "cloud/Replica.h"

#include "app/AppDelegate.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

// Runs one listing or search into a temporary file: its exit status and what it printed.
struct Printed {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

template <typename Run> Printed capture(Run run)
{
    std::FILE *out = std::tmpfile();
    std::FILE *errors = std::tmpfile();
    Printed printed;
    printed.exitCode = run(out, errors);
    const auto read = [](std::FILE *file) {
        std::rewind(file);
        QByteArray bytes;
        char buffer[4096];
        while (size_t count = std::fread(buffer, 1, sizeof buffer, file))
            bytes.append(buffer, static_cast<qsizetype>(count));
        std::fclose(file);
        return QString::fromUtf8(bytes);
    };
    printed.lines = read(out).split(u'\n');
    printed.lines.removeLast(); // after the last line break
    printed.errors = read(errors);
    return printed;
}

class NoteCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString hitAt40 = QString(40, u'a') + "milk" + QString(156, u'b');
        write("20260101090000001", text("Buy milk\nand bread", true, "Yellow"));
        write("20260101090000002", text(hitAt40, false, "Blue"));
        write("20260101090000003", {{K::visible, true}, {K::colour, "Pink"}}); // no text
        write("20260101090000004", {{K::text, "not base64 at all"}, {K::visible, false}});
        write("20260101090000005", text("  \n\nMILK?\r\n  tab\there", true, "Green"));
        write(".20260101090000006", text("milk in a hidden copy", true, "Red"));
        QFile garbage(m_folder.path() + "/garbage");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a property list");
    }

    static QVariantMap text(const QString &plain, bool visible, const QString &colour)
    {
        return {{K::text, AES256::encryptString(plain, AppDelegate::passphrase)},
                {K::visible, visible},
                {K::colour, colour}};
    }
    void write(const QString &name, const QVariantMap &record) const
    {
        ASSERT_TRUE(PropertyList::writeToFile(record, m_folder.path() + u'/' + name));
    }
    Printed list(bool json)
    {
        return capture([&](std::FILE *out, std::FILE *errors) {
            return NoteCatalogue::list(NoteCatalogue::readNoteFolder(m_folder.path(), errors), json,
                                       out);
        });
    }
    Printed search(const QString &term, bool json = false)
    {
        return capture([&](std::FILE *out, std::FILE *errors) {
            return NoteCatalogue::search(NoteCatalogue::readNoteFolder(m_folder.path(), errors),
                                         term, json, out);
        });
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(NoteCatalogueTest, ListShowsEveryNoteWithItsStateColourAndSummary)
{
    const Printed printed = list(false);
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.lines, QStringList({
                                 "20260101090000001\topen\tYellow\tBuy milk and bread",
                                 "20260101090000002\tclosed\tBlue\taaaaaaaaaaaaaaaaaaaa",
                                 "20260101090000003\topen\tPink\tNo text",
                                 "20260101090000004\tclosed\t\t",
                                 "20260101090000005\topen\tGreen\tMILK?    tab\there",
                             }));
    EXPECT_EQ(printed.errors, "notelark: skipping garbage: not a note file\n");
}

TEST_F(NoteCatalogueTest, JsonLinesCarryTheSameFields)
{
    const Printed printed = list(true);
    ASSERT_EQ(printed.lines.size(), 5);
    const QJsonObject first = QJsonDocument::fromJson(printed.lines.at(0).toUtf8()).object();
    EXPECT_EQ(first.value("name").toString(), "20260101090000001");
    EXPECT_EQ(first.value("open").toBool(false), true);
    EXPECT_EQ(first.value("colour").toString(), "Yellow");
    EXPECT_EQ(first.value("summary").toString(), "Buy milk and bread");
    const QJsonObject last = QJsonDocument::fromJson(printed.lines.at(4).toUtf8()).object();
    EXPECT_EQ(last.value("summary").toString(), "MILK?    tab\there");

    const Printed found = search("bread", true);
    ASSERT_EQ(found.lines.size(), 1);
    const QJsonObject hit = QJsonDocument::fromJson(found.lines.at(0).toUtf8()).object();
    EXPECT_EQ(hit.value("context").toString(), "Buy milk and bread");
    EXPECT_EQ(hit.value("open").toBool(false), true);
}

TEST_F(NoteCatalogueTest, SearchPrintsTheContextOfTheFirstHitAndSaysWhenNothingMatches)
{
    const Printed milk = search("milk");
    EXPECT_EQ(milk.exitCode, 0);
    EXPECT_EQ(milk.lines, QStringList({
                              "20260101090000001\topen\tYellow\tBuy milk and bread",
                              // 25 characters either side of a hit at 40.
                              "20260101090000002\tclosed\tBlue\t" + QString(25, u'a') + "milk" +
                                  QString(25, u'b'),
                              // Line ends become spaces, then two spaces one, in single passes.
                              "20260101090000005\topen\tGreen\t  MILK?  tab\there",
                          }));

    for (const QString &term : {QString("absent"), QString("hidden copy"), QString("No text")}) {
        const Printed none = search(term);
        EXPECT_EQ(none.exitCode, 1) << qPrintable(term);
        EXPECT_TRUE(none.lines.isEmpty()) << qPrintable(term);
    }
}

TEST_F(NoteCatalogueTest, ReadingNeverWritesTheFolder)
{
    const auto snapshot = [this] {
        QStringList state;
        for (const QFileInfo &info :
             QDir(m_folder.path())
                 .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            state << info.fileName() + QString::number(info.size()) +
                         info.lastModified().toString(Qt::ISODateWithMs);
        return state;
    };
    const QStringList before = snapshot();
    list(false);
    search("milk");
    EXPECT_EQ(snapshot(), before);

    // A missing folder is an empty store, and stays missing.
    const QString missing = m_folder.path() + "/none";
    const Printed printed = capture([&](std::FILE *out, std::FILE *errors) {
        return NoteCatalogue::search(NoteCatalogue::readNoteFolder(missing, errors), "milk", false,
                                     out);
    });
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(NoteCatalogueTest, TheCloudReplicaIsListedAndSearchedLikeTheFolder)
{
    const QString folder = m_folder.path() + "/replica";
    {
        Replica replica(folder, "machine-a");
        QVariantMap first = text("Replica milk", true, "Orange");
        first.insert(K::name, "20260101090000011");
        QVariantMap second = text("closed in the cloud", false, "Gray");
        second.insert(K::name, "20260101090000012");
        replica.setNotesArray({first, second});
    }
    const QList<NoteCatalogue::Note> notes = NoteCatalogue::readReplica(folder);
    const Printed listed = capture(
        [&](std::FILE *out, std::FILE *) { return NoteCatalogue::list(notes, false, out); });
    EXPECT_EQ(listed.lines, QStringList({"20260101090000011\topen\tOrange\tReplica milk",
                                         "20260101090000012\tclosed\tGray\tclosed in the cloud"}));
    const Printed found = capture([&](std::FILE *out, std::FILE *) {
        return NoteCatalogue::search(notes, "MILK", false, out);
    });
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.lines, QStringList({"20260101090000011\topen\tOrange\tReplica milk"}));
}
