#pragma once

#include "cloud/CloudKeyValueStore.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class Remote;

// Another machine signed in to the same account, in this process: its own replica folder and
// machine id over a remote of the account's kind, reading and writing the notes as the
// application's store does.
class OtherMachine
{
public:
    static inline const QString folderMachineId =
        QStringLiteral("0ther0machine0000000000000000000");

    // On a synced folder, with the account's passphrase if it has one.
    explicit OtherMachine(const QString &syncFolder, const QString &passphrase = {});
    OtherMachine(const QString &machineId, std::unique_ptr<Remote> remote);

    // Adds the record, in place of its namesake when there is one.
    void save(const QVariantMap &record);
    // Its notes' names, in their order.
    QStringList names();
    // Its notes' texts decrypted, in their order; "?" for a text that does not decrypt.
    QStringList texts();
    // The same texts in alphabetical order, where the order the notes arrive in is not settled.
    QStringList sortedTexts();

    QTemporaryDir replicaFolder;
    CloudKeyValueStore store;
};
