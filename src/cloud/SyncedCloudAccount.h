#pragma once

#include "CloudAccountWatcher.h"
#include "CloudKeyValueStore.h"
#include "platform/CloudAccount.h"

#include <memory>

// The cloud account of the running application: signed in while account.plist names a folder
// or a server, with one key-value store per account, rebuilt when the file changes.
class SyncedCloudAccount : public CloudAccount
{
    Q_OBJECT
public:
    explicit SyncedCloudAccount(CloudAccountFile file = CloudAccountFile(),
                                QObject *parent = nullptr);
    ~SyncedCloudAccount() override;

    std::optional<QByteArray> ubiquityIdentityToken() const override;
    KeyValueStore *defaultStore() override { return m_store.get(); }
    CloudKeyValueStore *store() const { return m_store.get(); }
    // Pushes what is pending before the application ends, waiting at most `msecs`.
    bool flush(int msecs);

private:
    void openStore();

    CloudAccountWatcher m_watcher;
    QString m_machineId;
    std::unique_ptr<CloudKeyValueStore> m_store;
};
