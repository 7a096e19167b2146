#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AlertPresenter.h"
#include "platform/AtomicFile.h"
#include "platform/Beeper.h"
#include "platform/CloudAccount.h"
#include "platform/DesktopTrash.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// Put back into the note folder from the Trash, the note opens at the next launch.
void markOpen(const QString &pathInTrash)
{
    auto record = PropertyList::dictionaryWithContentsOfFile(pathInTrash);
    if (!record || StickieRecord::fromPlist(*record).visible)
        return;
    record->insert(StickiePlistKey::visible, true);
    PropertyList::writeToFile(*record, pathInTrash);
}

} // namespace

std::variant<TrashedStickie, QString> AppDelegate::deleteStickieFromStore(const QVariantMap &plist)
{
    // The cloud array is the note's only home there: a local file of the same name belongs to
    // another note.
    if (defaults->integerForKey(DefaultsKey::notesLoadedFrom) == NoteStore::iCloud)
        return deleteStickieFromiCloudStorage(plist);
    return deleteStickieFromLocalStorage(plist);
}

std::variant<TrashedStickie, QString>
AppDelegate::deleteStickieFromLocalStorage(const QVariantMap &plist)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull())
        return failedToDelete(QStringLiteral("(null)"), QStringLiteral("no note folder"));
    const auto name = StickieRecord::nameIn(plist);
    // A name that is not a plain file name would reach outside the note folder.
    if (!name || !NoteName::isSafe(*name))
        return failedToDelete(folder, QStringLiteral("the note has no usable name"));
    const QString path = folder + u'/' + *name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failedToDelete(path, file.errorString());
    TrashedStickie trashed{*name, NoteStore::local, file.readAll(), plist, {}};
    file.close();
    QString why;
    const auto pathInTrash = DesktopTrash::moveToTrash(path, &why);
    if (!pathInTrash)
        return failedToDelete(path, why);
    trashed.pathInTrash = *pathInTrash;
    markOpen(*pathInTrash);
    dropControllersNamed(*name);
    return trashed;
}

std::variant<TrashedStickie, QString>
AppDelegate::deleteStickieFromiCloudStorage(const QVariantMap &plist)
{
    const auto name = StickieRecord::nameIn(plist);
    KeyValueStore *store = m_platform.cloud.defaultStore();
    const QString location = notesArrayKey + u'/' + name.value_or(QStringLiteral("(null)"));
    if (!name || name->isEmpty())
        return failedToDelete(location, QStringLiteral("the note has no name"));
    if (!store)
        return failedToDelete(location, QStringLiteral("the cloud store cannot be reached"));
    // While a load's embargo holds, nothing may be written to the store.
    if (implementingUpdateFromiCloud)
        return failedToDelete(location, QStringLiteral("the notes are being reloaded"));
    QVariantList notes = store->objectForKey(notesArrayKey).toList();
    std::optional<QVariantMap> element;
    for (const QVariant &candidate : notes) {
        if (StickieRecord::nameIn(candidate.toMap()) == name)
            element = candidate.toMap();
    }
    if (!element)
        return failedToDelete(location, QStringLiteral("the note is no longer in the cloud store"));
    QString why;
    const auto pathInTrash = trashCloudNote(*element, why);
    if (!pathInTrash)
        return failedToDelete(location, why);
    notes.removeIf([&name](const QVariant &candidate) {
        return StickieRecord::nameIn(candidate.toMap()) == name;
    });
    store->setObject(notes, notesArrayKey);
    dropControllersNamed(*name);
    return TrashedStickie{*name, NoteStore::iCloud, {}, *element, *pathInTrash};
}

// The note file goes where a file manager puts it back: the note folder. A local note of the
// same name keeps its file; the copy takes a name of its own.
std::optional<QString> AppDelegate::trashCloudNote(QVariantMap element, QString &why)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull()) {
        why = QStringLiteral("no note folder to write the note file in");
        return std::nullopt;
    }
    QString fileName = StickieRecord::nameIn(element).value_or(QString());
    while (!NoteName::isSafe(fileName) || QFileInfo::exists(folder + u'/' + fileName))
        fileName = getUniqueName();
    element.insert(StickiePlistKey::name, fileName);
    element.insert(StickiePlistKey::visible, true);
    const QString path = folder + u'/' + fileName;
    if (!PropertyList::writeToFile(element, path, &why))
        return std::nullopt;
    const auto pathInTrash = DesktopTrash::moveToTrash(path, &why);
    if (!pathInTrash)
        QFile::remove(path);
    return pathInTrash;
}

QString AppDelegate::failedToDelete(const QString &location, const QString &reason)
{
    Log::line(QStringLiteral("the note stays where it was, as it cannot be moved to the Trash: %1")
                  .arg(reason));
    Log::line(
        QStringLiteral("Unable to delete stickie. The location of the file is: %1").arg(location));
    m_platform.beeper.beep();
    emit failureNotice(tr("The note could not be deleted"),
                       tr("%1 could not be deleted: %2").arg(location, reason));
    return reason;
}

// A deleted note keeps no window: a closed one kept for this run, or a stale one, would write
// the note back at its next save.
void AppDelegate::dropControllersNamed(const QString &name)
{
    if (!windowControllers)
        return;
    std::erase_if(*windowControllers, [&name](const auto &controller) {
        return controller->stickieAutosaveName() == name;
    });
}

bool AppDelegate::undoDeletion(const TrashedStickie &trashed)
{
    const bool back = trashed.store == NoteStore::iCloud ? putBackIntoiCloudStorage(trashed)
                                                         : putBackIntoLocalStorage(trashed);
    if (back)
        Log::atVerbosity(1, QStringLiteral("note %1 is back from the Trash").arg(trashed.name));
    return back;
}

bool AppDelegate::putBackIntoLocalStorage(const TrashedStickie &trashed)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull() || !NoteName::isSafe(trashed.name)) {
        Log::line(QStringLiteral("note %1 cannot be put back: no note folder").arg(trashed.name));
        return false;
    }
    const QString path = folder + u'/' + trashed.name;
    // Put back by a file manager meanwhile: that file is the note.
    if (QFileInfo::exists(path))
        return true;
    QString why;
    if (!AtomicFile::write(path, trashed.fileBytes, &why)) {
        Log::line(QStringLiteral("note %1 cannot be put back: %2").arg(trashed.name, why));
        return false;
    }
    DesktopTrash::remove(trashed.pathInTrash);
    return true;
}

bool AppDelegate::putBackIntoiCloudStorage(const TrashedStickie &trashed)
{
    KeyValueStore *store = m_platform.cloud.defaultStore();
    if (!store || implementingUpdateFromiCloud) {
        Log::line(QStringLiteral("note %1 cannot be put back: the cloud store cannot be written "
                                 "now; it stays in the Trash")
                      .arg(trashed.name));
        return false;
    }
    // Back already (restored or written again on another machine): that one is kept, and the
    // copy in the Trash stays there, in case it holds other text.
    for (const QVariant &element : store->objectForKey(notesArrayKey).toList()) {
        if (StickieRecord::nameIn(element.toMap()) == trashed.name)
            return true;
    }
    if (!saveStickieToiCloudStorage(trashed.plist)) {
        Log::line(QStringLiteral("note %1 cannot be put back into the cloud store; it stays in "
                                 "the Trash")
                      .arg(trashed.name));
        return false;
    }
    DesktopTrash::remove(trashed.pathInTrash);
    return true;
}

void AppDelegate::deleteKeyStickie()
{
    QPointer<StickieWindowController> controller = keyStickieController();
    if (!controller)
        return;
    if (!defaults->boolForKey(DefaultsKey::trashNotesWithoutAsking)) {
        const int answer = m_platform.alerts.runModal(
            {tr("Move this note to the Trash?"),
             tr("You can put it back from the Trash into the note folder; it opens again at the "
                "next start."),
             {tr("Move to Trash"), tr("Cancel")},
             0,
             tr("Don't ask again")});
        // A reload while the question was up may have taken the note's window away.
        if (answer != 0 || !controller)
            return;
        if (m_platform.alerts.suppressionButtonChecked())
            defaults->setObject(true, DefaultsKey::trashNotesWithoutAsking);
    }
    // The Trash gets the note as it is now, or not at all.
    saveStickie(controller);
    if (controller->isWindowEdited()) {
        failedToDelete(controller->stickieAutosaveName(),
                       QStringLiteral("its last changes cannot be saved"));
        return;
    }
    deleteStickieFromStore(plistFromController(*controller));
}
