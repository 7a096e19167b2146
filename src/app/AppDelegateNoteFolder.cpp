#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"

#include <QDateTime>
#include <QFileInfo>

QString AppDelegate::getUniqueName()
{
    // Two runs started within the same second make the same names; a name already on disk or
    // on screen is skipped so that a new note never overwrites another note's file.
    QString name;
    do {
        name = NoteName::make(QDateTime::currentDateTime(), serialNumber++);
    } while (isNameTaken(name));
    return name;
}

bool AppDelegate::isNameTaken(const QString &name) const
{
    if (NoteFolder::entryExists(NoteFolder::location() + u'/' + name))
        return true;
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->stickieAutosaveName() == name)
                return true;
        }
    }
    return false;
}

QString AppDelegate::getStickieDirectory()
{
    return NoteFolder::path();
}
