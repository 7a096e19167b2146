#include "PreferencesFixture.h"

#include "note/WritingSettings.h"
#include "store/StickiePlistKeys.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

namespace {

// A dictionary that knows every word: only whether there is one matters here.
class KnowsEveryWord : public SpellChecker
{
public:
    QString language() const override { return QStringLiteral("en_US"); }
    bool isMisspelt(QStringView) override { return false; }
    QStringList suggestions(QStringView, int) override { return {}; }
    void addToDictionary(QStringView) override {}
    void ignore(QStringView) override {}
};

class WritingPreferences : public PreferencesFixture
{
protected:
    void TearDown() override
    {
        WritingSettings::instance().setSpellChecker(nullptr, QStringLiteral("test over"));
        PreferencesFixture::TearDown();
    }

    template <typename Widget> Widget *control(const char *name)
    {
        return preferences->findChild<Widget *>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(WritingPreferences, ShowFormattingIsOnUntilTurnedOffAndEveryNoteFollows)
{
    launch();
    StickieWindowController *note = harness.visibleControllers().front();
    note->setText(QStringLiteral("**bold**"));
    note->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note->window()));
    preferences->show();
    auto *showFormatting = control<QCheckBox>("showFormattingBox");
    ASSERT_TRUE(showFormatting);
    EXPECT_TRUE(showFormatting->isChecked());
    EXPECT_EQ(control<QGroupBox>("writingBox")->title(), "Writing");
    const auto formatted = [note] {
        note->textView->viewport()->repaint();
        return !note->textView->document()->begin().layout()->formats().isEmpty();
    };
    EXPECT_TRUE(formatted());

    showFormatting->click();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(DefaultsKey::showFormatting));
    EXPECT_FALSE(formatted());
    showFormatting->click();
    EXPECT_TRUE(formatted());
    EXPECT_EQ(note->getText(), "**bold**");
}

TEST_F(WritingPreferences, SpellingIsOffWithTheReasonWhenTheLanguageHasNoDictionary)
{
    launch();
    WritingSettings::instance().setSpellChecker(
        nullptr, QStringLiteral("no dictionary is installed for the language \"C\""));
    preferences->show();
    auto *checkSpelling = control<QCheckBox>("checkSpellingBox");
    auto *status = control<QLabel>("spellingStatusLabel");
    ASSERT_TRUE(checkSpelling && status);
    EXPECT_FALSE(checkSpelling->isEnabled());
    EXPECT_FALSE(checkSpelling->isChecked());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(),
              "Spelling is off: no dictionary is installed for the language \"C\".");

    WritingSettings::instance().setSpellChecker(std::make_unique<KnowsEveryWord>(), QString());
    EXPECT_TRUE(checkSpelling->isEnabled());
    EXPECT_TRUE(checkSpelling->isChecked());
    EXPECT_FALSE(status->isVisible());
    checkSpelling->click();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(DefaultsKey::checkSpelling));
    EXPECT_EQ(WritingSettings::instance().spellChecker(), nullptr);
    checkSpelling->click();
    EXPECT_NE(WritingSettings::instance().spellChecker(), nullptr);
}
