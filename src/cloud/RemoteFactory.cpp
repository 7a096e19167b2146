#include "RemoteFactory.h"

#include "FolderRemote.h"
#include "RedisRemote.h"
#include "platform/Log.h"

std::unique_ptr<Remote> RemoteFactory::make(const CloudAccountSettings &settings,
                                            const QString &machineId)
{
    switch (settings.kind) {
    case CloudAccountSettings::Kind::folder:
        // A user who set a passphrase expects ciphertext in the folder; until the folder can
        // hold it, nothing leaves the machine rather than the notes in the clear.
        if (!settings.passphrase.isEmpty()) {
            Log::line(QStringLiteral("a passphrase cannot be used with a synced folder yet; notes "
                                     "are kept on this machine (remove the passphrase from the "
                                     "account to sync through %1)")
                          .arg(settings.location));
            return nullptr;
        }
        return std::make_unique<FolderRemote>(settings.location, machineId);
    case CloudAccountSettings::Kind::server: {
        const auto parsed = RedisUrl::parse(settings.location);
        if (parsed.url)
            return std::make_unique<RedisRemote>(*parsed.url, settings.passphrase, machineId);
        Log::line(QStringLiteral("the server of the cloud account cannot be used: %1; notes are "
                                 "kept on this machine")
                      .arg(parsed.error));
        return nullptr;
    }
    }
    return nullptr;
}
