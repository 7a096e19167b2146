#include "platform/UserDefaults.h"
#include "platform/PropertyList.h"

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const { return m_environment.configFolder() + "/defaults.plist"; }

    TestEnvironment m_environment;
};

TEST_F(UserDefaultsTest, TheFileLivesInTheXdgConfigFolderOrElseUnderHome)
{
    const QString home = m_environment.home();
    qputenv("XDG_CONFIG_HOME", QByteArray("/elsewhere/config"));
    EXPECT_EQ(UserDefaults::defaultFilePath(), "/elsewhere/config/Notelark2/defaults.plist");
    qputenv("XDG_CONFIG_HOME", QByteArray());
    EXPECT_EQ(UserDefaults::defaultFilePath(), home + "/.config/Notelark2/defaults.plist");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::defaultFilePath(), home + "/.config/Notelark2/defaults.plist");
}

TEST_F(UserDefaultsTest, TheStandardDefaultsFollowTheEnvironmentAfterAReset)
{
    UserDefaults::standardUserDefaults().setInteger(1, "storeOption");
    EXPECT_EQ(UserDefaults::standardUserDefaults().filePath(), path());

    const QByteArray first = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (m_environment.home() + "/other").toUtf8());
    UserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasPersistentValue("storeOption"));

    qputenv("XDG_CONFIG_HOME", first);
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("storeOption"), 1);
}

TEST_F(UserDefaultsTest, TheUsersValueHidesTheRegisteredOne)
{
    UserDefaults defaults(path());
    defaults.registerDefaults({{"prefsColour", "Gray"}, {"verbosity", 0}});
    defaults.registerDefaults({{"consoleColour", "Orange"}});
    EXPECT_EQ(defaults.objectForKey("prefsColour"), QVariant("Gray"));
    EXPECT_EQ(defaults.objectForKey("consoleColour"), QVariant("Orange"));
    EXPECT_FALSE(defaults.hasPersistentValue("prefsColour"));

    defaults.setObject(QStringLiteral("Blue"), "prefsColour");
    EXPECT_EQ(defaults.stringForKey("prefsColour"), "Blue");
    EXPECT_TRUE(defaults.hasPersistentValue("prefsColour"));

    // Registering again changes only the fallback.
    defaults.registerDefaults({{"prefsColour", "Pink"}});
    EXPECT_EQ(defaults.stringForKey("prefsColour"), "Blue");

    defaults.removeObjectForKey("prefsColour");
    EXPECT_EQ(defaults.stringForKey("prefsColour"), "Pink");
    EXPECT_FALSE(defaults.hasPersistentValue("prefsColour"));

    defaults.setInteger(3, "verbosity");
    defaults.setObject(QVariant(), "verbosity");
    EXPECT_FALSE(defaults.hasPersistentValue("verbosity"));
    EXPECT_FALSE(defaults.objectForKey("missing").isValid());
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossInstancesButRegistrationsDoNot)
{
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{"defaultColour", "Yellow"}});
        defaults.setInteger(-1, "storeOption");
        defaults.setFloat(0.97f, "nonFocusTransparency");
        defaults.setObject(true, "flag");
        defaults.setObject(QStringLiteral("Grüße & <more>"), "prefsColour");
        defaults.setObject(QByteArray("\x00token", 6), "ubiquityIdentityToken");
        defaults.setInteger(5, "removed");
        defaults.removeObjectForKey("removed");
    }
    UserDefaults reread(path());
    EXPECT_EQ(reread.integerForKey("storeOption"), -1);
    EXPECT_EQ(reread.floatForKey("nonFocusTransparency"), 0.97f);
    EXPECT_TRUE(reread.boolForKey("flag"));
    EXPECT_EQ(reread.stringForKey("prefsColour"), QStringLiteral("Grüße & <more>"));
    EXPECT_EQ(reread.dataForKey("ubiquityIdentityToken"), QByteArray("\x00token", 6));
    EXPECT_FALSE(reread.hasPersistentValue("removed"));
    EXPECT_FALSE(reread.objectForKey("defaultColour").isValid());

    // The file is a plain property list of the user's own values.
    const auto file = PropertyList::dictionaryWithContentsOfFile(path());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->keys(), (QStringList{"flag", "nonFocusTransparency", "prefsColour",
                                         "storeOption", "ubiquityIdentityToken"}));
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    struct Case {
        const char *name;
        QVariant value;
        qint64 integer;
        float real;
        bool flag;
        QString string; // null: no string
    };
    const Case cases[] = {
        {"integer", qint64(12), 12, 12.0f, true, "12"},
        {"zero", qint64(0), 0, 0.0f, false, "0"},
        {"int", -3, -3, -3.0f, true, "-3"},
        {"true", true, 1, 1.0f, true, "1"},
        {"false", false, 0, 0.0f, false, "0"},
        {"double", 2.9, 2, 2.9f, true, "2.9"},
        {"negative double", -2.9, -2, -2.9f, true, "-2.9"},
        {"small double", 0.25, 0, 0.25f, true, "0.25"},
        {"huge double", 1e30, std::numeric_limits<qint64>::max(), 1e30f, true, "1e+30"},
        {"numeric string", QStringLiteral("12"), 12, 12.0f, true, "12"},
        {"padded string", QStringLiteral("  -7 notes"), -7, -7.0f, true, "  -7 notes"},
        {"decimal string", QStringLiteral("0.5"), 0, 0.5f, false, "0.5"},
        {"exponent string", QStringLiteral("1e3"), 1, 1000.0f, true, "1e3"},
        {"overflowing string", QStringLiteral("99999999999999999999"),
         std::numeric_limits<qint64>::max(), 1e20f, true, "99999999999999999999"},
        {"YES", QStringLiteral("YES"), 0, 0.0f, true, "YES"},
        {"true string", QStringLiteral("true"), 0, 0.0f, true, "true"},
        {"no", QStringLiteral("no"), 0, 0.0f, false, "no"},
        {"empty string", QString(""), 0, 0.0f, false, ""},
        {"data", QByteArray("12"), 0, 0.0f, false, QString()},
        {"array", QVariantList{qint64(1)}, 0, 0.0f, false, QString()},
        {"dictionary", QVariantMap{{"a", 1}}, 0, 0.0f, false, QString()},
    };
    UserDefaults defaults(path());
    for (const Case &c : cases) {
        defaults.setObject(c.value, c.name);
        // The same answers from memory and from the file (where ints become 64-bit).
        for (const UserDefaults &source : {defaults, UserDefaults(path())}) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(source.integerForKey(c.name), c.integer);
            EXPECT_FLOAT_EQ(source.floatForKey(c.name), c.real);
            EXPECT_EQ(source.boolForKey(c.name), c.flag);
            EXPECT_EQ(source.stringForKey(c.name), c.string);
            EXPECT_EQ(source.stringForKey(c.name).isNull(), c.string.isNull());
            EXPECT_EQ(source.dataForKey(c.name), c.value.typeId() == QMetaType::QByteArray
                                                     ? c.value.toByteArray()
                                                     : QByteArray());
        }
    }
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.floatForKey("missing"), 0.0f);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_TRUE(defaults.stringForKey("missing").isNull());
    EXPECT_TRUE(defaults.dataForKey("missing").isEmpty());
}

TEST_F(UserDefaultsTest, AnUnreadableFileGivesEmptyDefaultsAndOneLogLine)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"garbage", QByteArray("\x00\x01garbage\xff", 11)},
        {"empty", QByteArray()},
        {"array", PropertyList::toXml(QVariant(QVariantList{qint64(1)}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.bytes);
        LogCapture capture;
        UserDefaults defaults(path());
        ASSERT_EQ(capture.lines().size(), 1);
        EXPECT_TRUE(capture.lines().first().contains(path()));
        EXPECT_FALSE(defaults.objectForKey("storeOption").isValid());

        // The next set replaces it with a good file.
        defaults.setInteger(1, "storeOption");
        EXPECT_EQ(UserDefaults(path()).integerForKey("storeOption"), 1);
    }
}

TEST_F(UserDefaultsTest, AMissingFileIsQuietlyEmptyAndTheFirstSetCreatesIt)
{
    LogCapture capture;
    UserDefaults defaults(path());
    EXPECT_TRUE(capture.lines().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));

    defaults.setInteger(0, "storeOption");
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(UserDefaultsTest, AFailedSaveIsLoggedAndTheValueStillHolds)
{
    // A regular file where the folder should be stops even root.
    writeBytes(m_environment.home() + "/blocked", "file");
    const QString blockedPath = m_environment.home() + "/blocked/Notelark2/defaults.plist";
    LogCapture capture;
    UserDefaults defaults(blockedPath);
    defaults.setInteger(4, "verbosity");
    EXPECT_EQ(defaults.integerForKey("verbosity"), 4);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().startsWith("could not save user defaults"));
}
