#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include <sys/resource.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray wrapped(const QByteArray &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n") +
           body + QByteArrayLiteral("</plist>\n");
}

} // namespace

TEST(PropertyListTest, WritesTheStandardXmlTextOfADictionary)
{
    const QVariantMap dictionary{
        {QStringLiteral("colour"), QStringLiteral("Blue & <Green>")},
        {QStringLiteral("visible"), true},
        {QStringLiteral("collapsed"), false},
        {QStringLiteral("length"), qint64(-3)},
        {QStringLiteral("expandedHeight"), 12.5},
        {QStringLiteral("origin"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("é")}},
    };
    // Keys come out sorted, as the map holds them.
    const QByteArray expected = wrapped("<dict>\n"
                                        "\t<key>collapsed</key>\n"
                                        "\t<false/>\n"
                                        "\t<key>colour</key>\n"
                                        "\t<string>Blue &amp; &lt;Green&gt;</string>\n"
                                        "\t<key>expandedHeight</key>\n"
                                        "\t<real>12.5</real>\n"
                                        "\t<key>length</key>\n"
                                        "\t<integer>-3</integer>\n"
                                        "\t<key>list</key>\n"
                                        "\t<array>\n"
                                        "\t\t<integer>1</integer>\n"
                                        "\t\t<string>\xc3\xa9</string>\n"
                                        "\t</array>\n"
                                        "\t<key>origin</key>\n"
                                        "\t<data>\n"
                                        "\tAAH/\n"
                                        "\t</data>\n"
                                        "\t<key>visible</key>\n"
                                        "\t<true/>\n"
                                        "</dict>\n");
    EXPECT_EQ(PropertyList::toXml(dictionary), expected);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("note"));
    ASSERT_TRUE(PropertyList::writeToFile(dictionary, path));
    EXPECT_EQ(readAll(path), expected);
}

TEST(PropertyListTest, ValuesRoundTripWithTheirPropertyListTypes)
{
    struct Case {
        const char *name;
        QVariant written;
        QVariant readBack;
    };
    const QVariantMap nested{{QStringLiteral("inner"), QVariantList{true, 2.5}}};
    const Case cases[] = {
        {"true", true, true},
        {"false", false, false},
        {"int", 12, qint64(12)},
        {"negative int", -1, qint64(-1)},
        {"uint", 7u, qint64(7)},
        {"largest integer", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"smallest integer", std::numeric_limits<qint64>::min(),
         std::numeric_limits<qint64>::min()},
        {"float", 0.97f, double(0.97f)},
        {"double", 0.97, 0.97},
        {"integral double", 12.0, 12.0},
        {"tiny double", -1e-300, -1e-300},
        {"string", QStringLiteral("a & b < c > d \"e\" 'f' ]]>"),
         QStringLiteral("a & b < c > d \"e\" 'f' ]]>")},
        {"non-ASCII", QStringLiteral("Grüße, 日本, 🗒"),
         QStringLiteral("Grüße, 日本, 🗒")},
        {"line breaks and tabs", QStringLiteral("one\ntwo\r\n\tthree"),
         QStringLiteral("one\ntwo\r\n\tthree")},
        {"empty string", QString(""), QString("")},
        {"data", QByteArray("\x00\xff\x10<&", 5), QByteArray("\x00\xff\x10<&", 5)},
        {"long data", QByteArray(1000, 'x'), QByteArray(1000, 'x')},
        {"empty data", QByteArray(), QByteArray()},
        {"string list", QStringList{QStringLiteral("a"), QStringLiteral("b")},
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"nested", nested, nested},
        {"empty list", QVariantList(), QVariantList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = PropertyList::dictionaryFromXml(
            PropertyList::toXml(QVariantMap{{QStringLiteral("key"), c.written}}));
        ASSERT_TRUE(back.has_value());
        const QVariant value = back->value(QStringLiteral("key"));
        EXPECT_EQ(value.typeId(), c.readBack.typeId());
        EXPECT_EQ(value, c.readBack);
    }
}

TEST(PropertyListTest, KeysWithSpecialCharactersRoundTrip)
{
    const QVariantMap dictionary{{QStringLiteral("a<b>&\"ü\""), qint64(1)}};
    EXPECT_EQ(PropertyList::dictionaryFromXml(PropertyList::toXml(dictionary)), dictionary);
}

// A value read from a file we did not write reads as what we would write back, so re-saving
// it never turns it into something else (a synced element's machine of NULs became "").
TEST(PropertyListTest, AStringWithANulReadsAsItIsWrittenBack)
{
    const QByteArray xml = QByteArray("<plist version=\"1.0\"><dict><key>machine</key>"
                                      "<string>ab") +
                           QByteArray(1, '\0') + QByteArray("cd</string></dict></plist>");
    const auto read = PropertyList::dictionaryFromXml(xml);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value(QStringLiteral("machine")), QVariant(QStringLiteral("ab")));
    EXPECT_EQ(PropertyList::dictionaryFromXml(PropertyList::toXml(*read)), read);
}

TEST(PropertyListTest, ValuesWithoutAPropertyListTypeAreLeftOut)
{
    const QVariantMap dictionary{{QStringLiteral("kept"), qint64(1)},
                                 {QStringLiteral("invalid"), QVariant()},
                                 {QStringLiteral("point"), QPointF(1, 2)}};
    EXPECT_EQ(PropertyList::dictionaryFromXml(PropertyList::toXml(dictionary)),
              (QVariantMap{{QStringLiteral("kept"), qint64(1)}}));
}

TEST(PropertyListTest, ReadsForeignButValidPropertyLists)
{
    // A byte order mark and leading blank lines, a comment, a date and indentation we do not
    // write ourselves.
    const QByteArray xml = "\xEF\xBB\xBF\n  <?xml version=\"1.0\"?>\n<!-- written elsewhere -->\n"
                           "<plist version=\"1.0\"><dict>"
                           "<key>when</key><date>2020-01-01T00:00:00Z</date>"
                           "<key>n</key>   <integer>42</integer>"
                           "</dict></plist>";
    const auto dictionary = PropertyList::dictionaryFromXml(xml);
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(dictionary->value(QStringLiteral("n")), QVariant(qint64(42)));
    EXPECT_TRUE(dictionary->contains(QStringLiteral("when")));
    EXPECT_FALSE(dictionary->value(QStringLiteral("when")).isValid());
}

TEST(PropertyListTest, ValueFromXmlAcceptsAnyRoot)
{
    const QVariantList list{qint64(1), QStringLiteral("two")};
    EXPECT_EQ(PropertyList::valueFromXml(PropertyList::toXml(QVariant(list))), QVariant(list));
    EXPECT_EQ(PropertyList::valueFromXml(PropertyList::toXml(QVariant(QStringLiteral("s")))),
              QVariant(QStringLiteral("s")));
    EXPECT_FALSE(PropertyList::valueFromXml("not a plist").has_value());
}

TEST(PropertyListTest, RejectsBytesThatAreNotADictionaryPropertyList)
{
    QByteArray binary(256, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);
    QByteArray deep = "<plist>";
    for (int i = 0; i < 200000; ++i)
        deep += "<array>";
    for (int i = 0; i < 200000; ++i)
        deep += "</array>";
    deep += "</plist>";
    const QByteArray complete = PropertyList::toXml(QVariantMap{{"text", QStringLiteral("abc")}});

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"blank", QByteArray(" \n\t ")},
        {"text", QByteArray("hello world")},
        {"binary", binary},
        {"binary property list", QByteArray("bplist00\xd1\x01\x02", 11)},
        {"array root", wrapped("<array><integer>1</integer></array>\n")},
        {"string root", wrapped("<string>x</string>\n")},
        {"truncated", complete.left(complete.size() / 2)},
        {"unclosed", QByteArray("<plist><dict><key>a</key>")},
        {"unknown element", wrapped("<dict><key>a</key><colour/></dict>\n")},
        {"two roots", QByteArray("<plist><dict/><dict/></plist>")},
        {"nested too deep", deep},
        {"byte order mark only", QByteArray("\xEF\xBB\xBF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PropertyList::dictionaryFromXml(c.bytes).has_value());
    }
}

TEST(PropertyListTest, EveryTruncationOfAFileIsSafe)
{
    const QByteArray complete = PropertyList::toXml(QVariantMap{
        {"text", QStringLiteral("a&b")}, {"n", -5}, {"d", QByteArray("xyz")}, {"r", 0.5}});
    for (qsizetype length = 0; length < complete.size(); ++length) {
        const auto dictionary = PropertyList::dictionaryFromXml(complete.left(length));
        // Only the closing tags may be cut off without losing the document.
        if (dictionary) {
            EXPECT_GE(length, complete.indexOf("</dict>"));
        }
    }
}

class PropertyListFileTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_folder.filePath(QLatin1String(name)); }
    QTemporaryDir m_folder;
};

TEST_F(PropertyListFileTest, ReadsTheDictionaryItWrote)
{
    const QVariantMap dictionary{{QStringLiteral("name"), QStringLiteral("2026120515142010")},
                                 {QStringLiteral("visible"), true}};
    ASSERT_TRUE(PropertyList::writeToFile(dictionary, path("note")));
    EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(path("note")), dictionary);

    const QVariantMap replacement{{QStringLiteral("visible"), false}};
    ASSERT_TRUE(PropertyList::writeToFile(replacement, path("note")));
    EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(path("note")), replacement);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("note")});
}

TEST_F(PropertyListFileTest, FilesThatAreNotDictionariesReadAsNothing)
{
    writeBytes(path("empty"), QByteArray());
    writeBytes(path("garbage"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
    writeBytes(path("array"), PropertyList::toXml(QVariant(QVariantList{qint64(1)})));
    QDir().mkpath(path("folder"));
    {
        // Larger than any note; sparse, so cheap to make.
        QFile huge(path("huge"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(64 * 1024 * 1024 + 1));
    }

    for (const char *name : {"missing", "empty", "garbage", "array", "folder", "huge"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PropertyList::dictionaryWithContentsOfFile(path(name)).has_value());
    }
}

TEST_F(PropertyListFileTest, AFailedWriteReportsWhyAndCreatesNothing)
{
    writeBytes(path("plain-file"), QByteArray("not a folder"));
    QString error;
    EXPECT_FALSE(PropertyList::writeToFile({{"a", true}}, path("plain-file/note"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path("plain-file")), QByteArray("not a folder"));
}

TEST_F(PropertyListFileTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    const QVariantMap old{{QStringLiteral("text"), QStringLiteral("old")}};
    ASSERT_TRUE(PropertyList::writeToFile(old, path("note")));
    const QByteArray oldBytes = readAll(path("note"));

    // A file size limit makes the write fail part way through, even for root.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written = PropertyList::writeToFile(
        {{QStringLiteral("text"), QByteArray(64 * 1024, 'n')}}, path("note"), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path("note")), oldBytes);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("note")});
}
