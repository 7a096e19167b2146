#include "app/AppDelegate.h"

#include "platform/AlertPresenter.h"

void AppDelegate::cloudStorageRefused(const QString &message)
{
    // The message has been logged where it arose.
    QString text = message;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    m_platform.alerts.runModal({tr("Notes storage"), text + QLatin1Char('.'), {tr("OK")}});
}
