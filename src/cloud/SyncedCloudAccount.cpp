/*
 * Ties the application's cloud account to the settings the watcher reads. Each settings change
 * flushes the current store briefly, builds a new CloudKeyValueStore on the replica folder of the
 * new identity token with a remote from RemoteFactory, and announces the change. With no settings
 * there is no store and no token, and flush returns true.
 */
#include "SyncedCloudAccount.h"

#include "CloudDataFolder.h"
#include "RemoteFactory.h"
#include "platform/Log.h"

namespace {

// What an account change may cost before the old account's last edits give up on its remote.
constexpr int switchFlushMilliseconds = 500;

} // namespace

SyncedCloudAccount::SyncedCloudAccount(CloudAccountFile file, QObject *parent)
    : CloudAccount(parent), m_watcher(std::move(file)), m_machineId(CloudDataFolder::machineId())
{
    openStore();
    // The old store gets at most 500 ms to push before openStore replaces it, so an account switch
    // waits no longer than that.
    connect(&m_watcher, &CloudAccountWatcher::settingsChanged, this, [this] {
        if (m_store)
            m_store->flush(switchFlushMilliseconds);
        openStore();
        emit ubiquityIdentityDidChange();
    });
}

SyncedCloudAccount::~SyncedCloudAccount() = default;

std::optional<QByteArray> SyncedCloudAccount::ubiquityIdentityToken() const
{
    if (!m_watcher.settings())
        return std::nullopt;
    return m_watcher.settings()->identityToken();
}

bool SyncedCloudAccount::flush(int msecs)
{
    return !m_store || m_store->flush(msecs);
}

void SyncedCloudAccount::openStore()
{
    // The old store is destroyed first, so it is gone even when no settings remain.
    m_store.reset();
    const auto &settings = m_watcher.settings();
    if (!settings)
        return;
    Log::atVerbosity(1, QStringLiteral("cloud account: %1").arg(settings->description()));
    m_store = std::make_unique<CloudKeyValueStore>(
        CloudDataFolder::replicaPath(settings->identityToken()), m_machineId,
        RemoteFactory::make(*settings, m_machineId));
    connect(m_store.get(), &CloudKeyValueStore::changedExternally, this,
            &CloudAccount::keyValueStoreDidChangeExternally);
    connect(m_store.get(), &CloudKeyValueStore::accessRefused, this, &CloudAccount::storageRefused);
}
