#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QDir>

// The note keeps a visible mark while its saves fail; the user hears about it once when saves
// start failing and once when they work again, never by a modal dialog.
void AppDelegate::reportSaveResult(StickieWindowController &controller, bool saved)
{
    controller.window()->setUnsavedReason(saved ? QString() : m_lastSaveFailure);
    // The failing notes are kept by hand: a save pass over every note asks here once a note,
    // and asking every note each time would make the pass grow with the square of the notes.
    StickieWindowController *const key = &controller;
    if (saved) {
        m_failingSaves.remove(key);
    } else if (!m_failingSaves.contains(key)) {
        m_failingSaves.insert(key);
        // A note dropped by a load is told about at the next save, as before.
        connect(key, &QObject::destroyed, this, [this, key] { m_failingSaves.remove(key); });
    }
    reportSavesFailing();
}

void AppDelegate::reportSavesFailing()
{
    const bool anyFailing = !m_failingSaves.isEmpty();
    if (anyFailing == m_savesFailing)
        return;
    m_savesFailing = anyFailing;
    if (anyFailing)
        emit savesFailing(m_lastSaveFailure);
    else
        emit savesWorkAgain();
}

QString AppDelegate::rescueFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/Notelark2/rescue"));
}

// At termination, notes the store in use still refuses are written where they can be: each as
// the note file it would have been, to be moved back into the note folder by hand.
void AppDelegate::rescueUnsavedNotes()
{
    if (!windowControllers)
        return;
    for (const auto &controller : *windowControllers) {
        if (controller->isWindowLoaded() && controller->isWindowEdited())
            rescueRecord(controller->stickieAutosaveName(), plistFromController(*controller));
    }
}

void AppDelegate::rescueRecordsNotKept(const QVariantList &records)
{
    for (const QVariant &record : records) {
        const QVariantMap plist = record.toMap();
        const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
        if (name)
            rescueRecord(*name, plist);
    }
}

void AppDelegate::rescueRecord(const QString &name, const QVariantMap &plist)
{
    const QString folder = rescueFolder();
    // A cloud note's name may be one no file can carry.
    const QString fileName = NoteName::isSafe(name) ? name : getUniqueName();
    QString error;
    if (QDir().mkpath(folder) &&
        PropertyList::writeToFile(plist, folder + u'/' + fileName, &error)) {
        Log::line(QStringLiteral("note %1 could not be saved; it is kept in %2").arg(name, folder));
    } else {
        Log::line(QStringLiteral("note %1 could not be saved nor kept in %2: %3")
                      .arg(name, folder,
                           error.isEmpty() ? QStringLiteral("cannot create the folder") : error));
    }
}
