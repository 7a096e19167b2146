#include "AppHarness.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>

AppHarness::AppHarness() : m_app(std::make_unique<AppDelegate>(platform.platform())) {}

AppHarness::~AppHarness()
{
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppHarness::launch(std::optional<qint64> storeOption)
{
    if (storeOption)
        env.setDefault(DefaultsKey::storeOption, QVariant(*storeOption));
    if (!m_app)
        m_app = std::make_unique<AppDelegate>(platform.platform());
    m_app->applicationDidFinishLaunching();
}

void AppHarness::relaunch()
{
    m_app = std::make_unique<AppDelegate>(platform.platform());
    m_app->applicationDidFinishLaunching();
}

void AppHarness::quit()
{
    m_app->applicationWillTerminate();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppHarness::runSavePass()
{
    platform.scheduler.advanceBy(2.0);
}

std::vector<StickieWindowController *> AppHarness::controllers() const
{
    std::vector<StickieWindowController *> result;
    if (m_app && m_app->windowControllers) {
        for (const auto &controller : *m_app->windowControllers)
            result.push_back(controller.get());
    }
    return result;
}

std::vector<StickieWindowController *> AppHarness::visibleControllers() const
{
    std::vector<StickieWindowController *> result;
    for (StickieWindowController *controller : controllers()) {
        if (controller->window()->isVisible())
            result.push_back(controller);
    }
    return result;
}

QVariantMap AppHarness::record(const QString &name, const QString &text, bool visible) const
{
    return {
        {StickiePlistKey::name, name},
        {StickiePlistKey::text, m_app->encryptString(text, AppDelegate::passphrase)},
        {StickiePlistKey::visible, visible},
    };
}
