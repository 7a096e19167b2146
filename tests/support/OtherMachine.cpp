#include "OtherMachine.h"

#include "NotesArray.h"

#include "app/AppDelegate.h"
#include "cloud/FolderRemote.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

namespace K = StickiePlistKey;

OtherMachine::OtherMachine(const QString &syncFolder, const QString &passphrase)
    : OtherMachine(folderMachineId,
                   std::make_unique<FolderRemote>(syncFolder, folderMachineId, passphrase))
{}

OtherMachine::OtherMachine(const QString &machineId, std::unique_ptr<Remote> remote)
    : store(replicaFolder.path(), machineId, std::move(remote))
{}

void OtherMachine::save(const QVariantMap &record)
{
    NotesArray::save(store, record);
}

QStringList OtherMachine::names()
{
    QStringList names;
    for (const QVariant &v : store.objectForKey(NotesArray::key).toList())
        names.append(v.toMap().value(K::name).toString());
    return names;
}

// Decrypted here rather than by an application, which a test may already have quit.
QStringList OtherMachine::texts()
{
    QStringList texts;
    for (const QVariant &v : store.objectForKey(NotesArray::key).toList())
        texts.append(
            AES256::decryptString(v.toMap().value(K::text).toString(), AppDelegate::passphrase)
                .value_or("?"));
    return texts;
}

QStringList OtherMachine::sortedTexts()
{
    QStringList sorted = texts();
    sorted.sort();
    return sorted;
}
