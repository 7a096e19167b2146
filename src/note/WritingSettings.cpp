#include "WritingSettings.h"

#include "platform/EnchantSpellChecker.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int loadingDelay = 1000; // milliseconds

bool settingOr(const QString &key, bool fallback)
{
    const QVariant value = UserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? UserDefaults::standardUserDefaults().boolForKey(key) : fallback;
}

} // namespace

WritingSettings &WritingSettings::instance()
{
    static WritingSettings settings;
    return settings;
}

WritingSettings::~WritingSettings()
{
    if (m_loader.joinable())
        m_loader.join();
}

bool WritingSettings::showsFormatting() const
{
    return settingOr(DefaultsKey::showFormatting, true);
}

void WritingSettings::setShowsFormatting(bool shown)
{
    if (shown == showsFormatting())
        return;
    UserDefaults::standardUserDefaults().setObject(shown, DefaultsKey::showFormatting);
    emit changed();
}

bool WritingSettings::checksSpelling() const
{
    return settingOr(DefaultsKey::checkSpelling, true);
}

void WritingSettings::setChecksSpelling(bool checked)
{
    if (checked == checksSpelling())
        return;
    UserDefaults::standardUserDefaults().setObject(checked, DefaultsKey::checkSpelling);
    emit changed();
}

QString WritingSettings::desktopLanguage()
{
    return QLocale::system().name();
}

SpellChecker *WritingSettings::spellChecker()
{
    if (!checksSpelling())
        return nullptr;
    if (!m_loadingStarted) {
        m_loadingStarted = true;
        // The notes open first: reading the dictionary beside them would slow them down.
        QTimer::singleShot(loadingDelay, this, &WritingSettings::startLoading);
    }
    return m_checker.get();
}

void WritingSettings::setSpellChecker(std::unique_ptr<SpellChecker> checker,
                                      const QString &unavailableReason)
{
    if (m_loader.joinable())
        m_loader.join();
    m_loadingStarted = true;
    m_putInPlace = true;
    m_checker = std::move(checker);
    m_unavailableReason = m_checker ? QString() : unavailableReason;
    emit changed();
}

void WritingSettings::startLoading()
{
    // A dictionary put in place meanwhile stays.
    if (m_putInPlace || m_loader.joinable())
        return;
    const QString language = desktopLanguage();
    m_loader = std::thread([this, language] {
        QString whyNot;
        SpellChecker *checker = EnchantSpellChecker::open(language, &whyNot).release();
        QMetaObject::invokeMethod(
            this,
            [this, checker, whyNot] {
                if (m_putInPlace) {
                    delete checker;
                    return;
                }
                m_checker.reset(checker);
                m_unavailableReason = whyNot;
                emit changed();
            },
            Qt::QueuedConnection);
    });
}
