#pragma once

#include <QByteArray>

#include <optional>

class KeyValueStore;

// The cloud account: its identity token (absent exactly when no account is signed in) and
// its key-value store.
class CloudAccount
{
public:
    virtual ~CloudAccount() = default;
    virtual std::optional<QByteArray> ubiquityIdentityToken() const = 0;
    // nullptr when no store can be had.
    virtual KeyValueStore *defaultStore() = 0;
};
