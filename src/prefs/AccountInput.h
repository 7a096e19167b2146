#pragma once

#include <QString>

// What the account form accepts from the user, checked before anything is written.
namespace AccountInput {
// redis://[[user]:password@]host[:port][/db] with a port in 1-65535 and nothing after the
// database number; a URL the store could not use is refused here rather than later.
bool isServerUrl(const QString &url);
// An absolute path of a folder the application can create files in (tried, not guessed from
// its mode, which would not hold for root or on a read-only mount).
bool isWritableFolder(const QString &path);
} // namespace AccountInput
