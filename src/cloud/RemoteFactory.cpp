#include "RemoteFactory.h"

#include "FolderRemote.h"
#include "platform/Log.h"

std::unique_ptr<Remote> RemoteFactory::make(const CloudAccountSettings &settings,
                                            const QString &machineId)
{
    switch (settings.kind) {
    case CloudAccountSettings::Kind::folder:
        return std::make_unique<FolderRemote>(settings.location, machineId);
    case CloudAccountSettings::Kind::server:
        break;
    }
    Log::line(QStringLiteral("signed in to %1, but server accounts cannot be reached by this "
                             "version yet; notes are kept on this machine")
                  .arg(settings.description()));
    return nullptr;
}
