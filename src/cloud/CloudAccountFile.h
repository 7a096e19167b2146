#pragma once

#include "CloudAccountSettings.h"
#include "platform/RegularFile.h"

#include <QString>

#include <optional>

// account.plist in the config folder ($XDG_CONFIG_HOME/Notelark2, ~/.config/Notelark2 by
// default): the one place that reads and writes it. Keys: "folder" or "server" (strings), and an
// optional "passphrase".
class CloudAccountFile
{
public:
    explicit CloudAccountFile(QString path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    // Whether a reading warns when other users can read the file. The running application warns
    // as it starts and when the file changes, not at every look its windows take.
    enum class PrivacyCheck { warn, silent };
    // The account when the file names a usable folder or server; nullopt when it is missing or
    // names neither. Anything unusable in the file is logged, with the file's path.
    std::optional<CloudAccountSettings> read(PrivacyCheck check = PrivacyCheck::warn) const;
    // Logs a warning when users other than its owner can read the file.
    void warnWhenReadableByOthers() const;
    // The file as it stands: read only when it is a regular file of an account's size.
    RegularFile::Contents contents() const;
    // The reading of contents already taken from the file; anything unreadable is logged.
    std::optional<CloudAccountSettings> readContents(const RegularFile::Contents &contents) const;
    // The same reading of bytes already taken from the file.
    std::optional<CloudAccountSettings> readBytes(const QByteArray &bytes) const;
    // Writes the file atomically, creating its folder; false (and a log line) on failure.
    bool write(const CloudAccountSettings &settings) const;
    // Signs out; true when no file is left.
    bool signOut() const;

private:
    QString m_path;
};
