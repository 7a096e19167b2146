// What the user reads comes in the user's language: every text of the windows and alerts is
// translated into English (the Linux wording) and German, and the locale picks the language.

#include "AppHarness.h"
#include "PreferencesFixture.h"

#include "app/ApplicationMenu.h"
#include "app/Translations.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>

namespace {

// The source tree's path comes from the NOTELARK_SOURCE_DIR compile definition.
const QString sourceDir = QStringLiteral(NOTELARK_SOURCE_DIR);

// Every message of a .ts file by context and source text, with its translation; an unfinished
// translation counts as none.
std::map<std::pair<QString, QString>, QString> messagesOf(const QString &path)
{
    // A file that cannot be opened gives an empty map, so every text counts as untranslated.
    std::map<std::pair<QString, QString>, QString> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        // End elements and text make readNextStartElement return false, so the loop moves on until
        // the next start element.
        if (!xml.readNextStartElement())
            continue;
        // A context's name comes before its messages and each source before its translation, so
        // the current pair is the key when the translation is read; a later duplicate of a key
        // overwrites the earlier one.
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation") {
            const bool unfinished =
                xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
            const QString text = xml.readElementText();
            messages[{context, source}] = unfinished ? QString() : text;
        }
    }
    return messages;
}

// The source strings again for the tests that follow.
class TranslationsTest : public ::testing::Test
{
protected:
    // Removing the translator after each test means the next test starts from the source strings.
    void TearDown() override { Translations::remove(*QCoreApplication::instance()); }
};

} // namespace

TEST(TranslationFiles, EveryTextOfTheCodeIsTranslatedIntoEnglishAndGerman)
{
    // With a directory given, findExecutable looks only there for lupdate.
    const QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"),
                                                           {QStringLiteral("/usr/lib/qt6/bin")});
    if (lupdate.isEmpty())
        GTEST_SKIP() << "lupdate is not installed (Debian package qt6-l10n-tools)";
    // The texts as the code holds them now, gathered afresh.
    QTemporaryDir work;
    const QString current = work.filePath(QStringLiteral("current.ts"));
    QProcess run;
    // With obsolete entries left out and no locations recorded, the extracted file holds only the
    // texts the code uses now.
    run.start(lupdate, {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                        QStringLiteral("none"), sourceDir + QStringLiteral("/src"),
                        sourceDir + QStringLiteral("/resources"), QStringLiteral("-ts"), current});
    ASSERT_TRUE(run.waitForFinished(60'000)) << "lupdate did not finish";
    const auto texts = messagesOf(current);
    // More than 50 texts is required so that a failed or empty extraction cannot pass as "nothing
    // untranslated".
    ASSERT_GT(texts.size(), 50u);

    for (const char *language : {"en", "de"}) {
        const auto translated =
            messagesOf(sourceDir + QStringLiteral("/translations/notelark_%1.ts").arg(language));
        QStringList untranslated;
        for (const auto &[key, unused] : texts) {
            const auto found = translated.find(key);
            // A key that is missing and one whose translation is unfinished or empty both count as
            // untranslated.
            if (found == translated.end() || found->second.isEmpty())
                untranslated << key.first + QStringLiteral(": ") + key.second;
        }
        EXPECT_TRUE(untranslated.isEmpty()) << language << " lacks " << untranslated.size() << ":\n"
                                            << untranslated.join(u'\n').toStdString();
    }
}

TEST_F(TranslationsTest, TheLocalePicksTheWordsOfAlertsAndPreferences)
{
    const struct {
        const char *locale; // nullptr: no translation installed, the source strings
        const char *firstRunButtons;
        const char *firstRunWording;
        const char *migrationTitle;
        const char *storeButton;
    } cases[] = {
        {nullptr, "Use iCloud|This Mac only", "this Mac", "Migration",
         "iCloud &storage (the account below)"},
        {"C", "&Sync Notes Across Computers|&This Computer Only", "this computer", "Migration",
         "&Sync notes across computers (the account below)"},
        {"en_GB", "&Sync Notes Across Computers|&This Computer Only", "this computer", "Migration",
         "&Sync notes across computers (the account below)"},
        {"de_DE", "Zwischen Rechnern &synchronisieren|Nur auf &diesem Rechner", "diesem Rechner",
         "Notizen kopieren", "Notizen zwischen Rechnern s&ynchronisieren (Konto unten)"},
        // A language without a translation of its own reads English.
        {"fr_FR", "&Sync Notes Across Computers|&This Computer Only", "this computer", "Migration",
         "&Sync notes across computers (the account below)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale ? c.locale : "source strings");
        Translations::remove(*QCoreApplication::instance());
        // With no locale given, no translator is installed, and the checks expect the source
        // strings.
        if (c.locale)
            Translations::install(*QCoreApplication::instance(),
                                  QLocale(QString::fromLatin1(c.locale)));

        AppHarness first;
        // Scripted answer for the first alert the launch shows.
        first.platform.alerts.answers = {1};
        first.launch(std::nullopt);
        ASSERT_FALSE(first.platform.alerts.shown.empty());
        const Alert &question = first.platform.alerts.shown.front();
        EXPECT_EQ(question.buttons.join(u'|'), QString::fromUtf8(c.firstRunButtons));
        EXPECT_TRUE(question.informativeText.contains(QString::fromUtf8(c.firstRunWording)));
        // Once any translation is installed, the first-run text must not mention iCloud.
        EXPECT_FALSE(c.locale && question.informativeText.contains(QStringLiteral("iCloud")));

        // Copying the notes over shows an alert whose title is checked against the case's wording.
        first.app().copyLocalToiCloud();
        EXPECT_EQ(first.platform.alerts.shown.back().messageText,
                  QString::fromUtf8(c.migrationTitle));

        ScriptedFolderChooser chooser;
        PreferencesWindow window(first.app(), chooser);
        // The radio button is found by its object name as the code spells it.
        EXPECT_EQ(window.findChild<QRadioButton *>(QStringLiteral("iCloudButon"))->text(),
                  QString::fromUtf8(c.storeButton));
    }
}

TEST_F(TranslationsTest, EveryLanguageGivesEachMenuItemItsOwnUnderlinedLetter)
{
    for (const char *locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        Translations::remove(*QCoreApplication::instance());
        Translations::install(*QCoreApplication::instance(), QLocale(QString::fromLatin1(locale)));
        AppHarness harness;
        harness.launch();
        ApplicationMenu &menu = harness.app().applicationMenu();
        // Underlined letters need to be unique only within each group; the window commands and the
        // shortcut-only commands form one group.
        for (const QList<QAction *> &items :
             {menu.noteActions(), menu.trayMenu()->actions(), menu.colourMenu->actions(),
              menu.windowActions() + menu.shortcutOnlyActions()}) {
            QStringList letters;
            for (const QAction *item : items) {
                if (item->isSeparator())
                    continue;
                const QString text = item->text();
                const qsizetype at = text.indexOf(u'&');
                // Every item other than a separator must have an ampersand followed by a letter;
                // otherwise the checks of this group stop here.
                ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << qPrintable(text);
                // Letters are compared in lower case, so "&S" and "&s" clash.
                const QString letter = text.mid(at + 1, 1).toLower();
                EXPECT_FALSE(letters.contains(letter)) << qPrintable(text);
                letters << letter;
            }
        }
    }
}
