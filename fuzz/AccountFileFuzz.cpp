// Any account.plist: it names a usable folder or server, or nothing; what it names is told in
// log lines without its password, and the account's identity never depends on a secret.
#include "cloud/CloudAccountFile.h"
#include "cloud/RedisUrl.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Past the scheme, since a password such as "//x" would match "redis://x@".
bool showsPassword(const QString &text, const QString &password)
{
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    const QString rest = scheme < 0 ? text : text.mid(scheme + 3);
    return !password.isEmpty() && password != QStringLiteral("***") &&
           rest.contains(u':' + password + u'@');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (Log::setObserver([](const QString &) {}), true);
    (void)quiet;
    static const CloudAccountFile file(QStringLiteral("/nonexistent/Notelark2/account.plist"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto settings = file.readBytes(bytes);
    if (!settings)
        return 0;
    if (settings->location.isEmpty())
        std::abort();
    if (settings->kind == CloudAccountSettings::Kind::folder) {
        if (!QDir::isAbsolutePath(settings->location))
            std::abort();
    } else {
        const auto url = RedisUrl::parse(settings->location).url;
        if (!url || showsPassword(settings->description(), url->password) ||
            showsPassword(url->location(), url->password))
            std::abort();
    }
    CloudAccountSettings otherPassphrase = *settings;
    otherPassphrase.passphrase += QStringLiteral("x");
    if (otherPassphrase.identityToken() != settings->identityToken())
        std::abort();
    return 0;
}
