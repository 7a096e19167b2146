#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// account.plist beside the user defaults: "folder" (a synced folder) or "server" (a Redis URL),
// and an optional "passphrase". The preferences write it and remove it; the cloud store reads
// it. The file may hold a password, so only its owner can read it.
class AccountFile
{
public:
    static inline const QString folderKey = QStringLiteral("folder");
    static inline const QString serverKey = QStringLiteral("server");
    static inline const QString passphraseKey = QStringLiteral("passphrase");

    explicit AccountFile(QString path = defaultPath());
    static QString defaultPath();
    QString path() const { return m_path; }

    // nullopt when there is no file or it is not a property list.
    std::optional<QVariantMap> read() const;
    // Written atomically with mode 0600; on failure `error` says why.
    bool write(const QVariantMap &account, QString *error = nullptr) const;
    // true when no file is left.
    bool remove() const;

    // redis://[[user]:password@]host[:port][/db], nothing else.
    static bool isServerUrl(const QString &url);
    // The URL with the password left out, for showing and logging.
    static QString redacted(const QString &url);
    // A folder the application can create files in (tried, not guessed from its mode).
    static bool isWritableFolder(const QString &path);

private:
    QString m_path;
};
