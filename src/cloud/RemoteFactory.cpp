#include "RemoteFactory.h"

#include "FolderRemote.h"
#include "RedisRemote.h"
#include "platform/Log.h"

std::unique_ptr<Remote> RemoteFactory::make(const CloudAccountSettings &settings,
                                            const QString &machineId)
{
    switch (settings.kind) {
    case CloudAccountSettings::Kind::folder:
        return std::make_unique<FolderRemote>(settings.location, machineId, settings.passphrase);
    case CloudAccountSettings::Kind::server: {
        const auto parsed = RedisUrl::parse(settings.location);
        if (parsed.url)
            return std::make_unique<RedisRemote>(*parsed.url, settings.passphrase, machineId);
        // A server URL that does not parse is logged with the parser's reason, and no remote is
        // made.
        Log::line(QStringLiteral("the server of the cloud account cannot be used: %1; notes are "
                                 "kept on this machine")
                      .arg(parsed.error));
        return nullptr;
    }
    }
    return nullptr;
}
