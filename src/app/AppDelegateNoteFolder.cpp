#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"
#include "platform/CloudAccount.h"
#include "platform/KeyValueStore.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"
#include "store/StickiePlistKeys.h"

#include <QDateTime>
#include <QFileInfo>

QString AppDelegate::getUniqueName()
{
    // Two runs started within the same second make the same names, and so do two machines; a
    // name already on disk, on screen or in the cloud store is skipped so that a new note or a
    // copy never replaces another note.
    QString name;
    do {
        name = NoteName::make(QDateTime::currentDateTime(), serialNumber++);
    } while (isNameTaken(name));
    return name;
}

bool AppDelegate::isNameTaken(const QString &name)
{
    if (NoteFolder::entryExists(NoteFolder::location() + u'/' + name))
        return true;
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->stickieAutosaveName() == name)
                return true;
        }
    }
    if (KeyValueStore *store = m_platform.cloud.defaultStore()) {
        for (const QVariant &element : store->objectForKey(notesArrayKey).toList()) {
            if (element.toMap().value(StickiePlistKey::name).toString() == name)
                return true;
        }
    }
    return false;
}

QString AppDelegate::getStickieDirectory()
{
    return NoteFolder::path();
}
