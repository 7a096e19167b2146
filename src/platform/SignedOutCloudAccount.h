#pragma once

#include "CloudAccount.h"

// No cloud account can be signed in on this machine yet: no token and no store, so every
// cloud path takes its no-account branch.
class SignedOutCloudAccount : public CloudAccount
{
public:
    std::optional<QByteArray> ubiquityIdentityToken() const override { return std::nullopt; }
    KeyValueStore *defaultStore() override { return nullptr; }
};
