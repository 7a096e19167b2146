#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

class KeyValueStore;

// The cloud account: its identity token (absent exactly when no account is signed in) and
// its key-value store. Both signals are emitted on the main thread.
class CloudAccount : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CloudAccount() override = default;
    virtual std::optional<QByteArray> ubiquityIdentityToken() const = 0;
    // nullptr when no store can be had.
    virtual KeyValueStore *defaultStore() = 0;

signals:
    // The account was signed in, signed out or changed.
    void ubiquityIdentityDidChange();
    // A pull brought into the store something another machine wrote.
    void keyValueStoreDidChangeExternally();
    // The account's notes cannot be reached as it stands; the user must act (the message says
    // how). Notes stay on this machine.
    void storageRefused(const QString &message);
};
