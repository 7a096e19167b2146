#pragma once

#include <QByteArray>
#include <QString>

// The machine's own cloud data: $XDG_DATA_HOME/Notelark2 (~/.local/share/Notelark2 by default).
// It holds the machine id, which tells this machine's writes from the others' (two HOMEs on one
// host are two machines), and one replica folder per account.
class CloudDataFolder
{
public:
    static QString path();
    // Made on first use and kept; made anew when the profile was copied from another computer
    // (told by the system's own machine id, read from `systemIdFile`), so two computers never
    // write as one.
    static QString machineId(const QString &systemIdFile = QStringLiteral("/etc/machine-id"));
    // The replica folder of the account with that identity token.
    static QString replicaPath(const QByteArray &identityToken);
};
