#pragma once

#include "CloudAccountSettings.h"
#include "Remote.h"

#include <memory>

// The one place that knows every remote kind.
class RemoteFactory
{
public:
    // nullptr when this build has no remote of the account's kind: the store then keeps the
    // notes on this machine, and the log says so once.
    static std::unique_ptr<Remote> make(const CloudAccountSettings &settings,
                                        const QString &machineId);
};
