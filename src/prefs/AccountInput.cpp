#include "AccountInput.h"

#include "cloud/RedisUrl.h"

#include <QFileInfo>
#include <QTemporaryFile>

bool AccountInput::isServerUrl(const QString &text)
{
    // The store reads the account with the same parser, so the form accepts what it can use.
    return RedisUrl::parse(text).url.has_value();
}

bool AccountInput::isWritableFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return false;
    QTemporaryFile probe(path + QStringLiteral("/.notelark-probe-XXXXXX"));
    return probe.open();
}
