/*
 * Answers single-instance requests that import notes from another app or restore a backup. Each
 * incoming record is stored first, in the cloud or the local store depending on where notes were
 * loaded from. Visible records are then queued in m_stickiesToOpen, which openStickiesToOpen
 * drains a batch at a time on later turns of the event loop. Imported notes always get fresh
 * unique names. A restored note keeps its own name only when that name is safe and not already
 * taken.
 */
#include "app/AppDelegate.h"

#include "import/ImportRecord.h"
#include "import/NoteBackup.h"
#include "import/NoteImport.h"
#include "note/ColourPalette.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

SingleInstance::Reply AppDelegate::answerImportRequest(const QString &command,
                                                       const QString &argument)
{
    if (command == SingleInstance::importCommand) {
        const auto lines = importNotes(argument);
        // An empty result means the source was not recognised, and the reply carries the help hint
        // naming it.
        if (!lines)
            return SingleInstance::Reply(
                QStringLiteral("no app is called '%1' (see notelark --help)").arg(argument));
        return SingleInstance::Reply::done(lines->join(u'\n'));
    }
    if (command == SingleInstance::restoreCommand) {
        const auto line = restoreBackup(argument);
        if (!line)
            return SingleInstance::Reply(QStringLiteral("%1 holds no backup").arg(argument));
        return SingleInstance::Reply::done(*line);
    }
    // Any command other than import or restore goes to the launch handler.
    return answerLaunchRequest(command, argument);
}

std::optional<QStringList> AppDelegate::importNotes(const QString &source)
{
    // With no primary screen, the screen size passed to ImportRecord::build is empty.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const std::optional<QSizeF> screenSize =
        screen ? std::optional<QSizeF>(screen->geometry().size()) : std::nullopt;
    // The callback runs once for each imported note, and each note is given a new unique name.
    const auto lines = NoteImport::importFrom(source, [&](const ImportedNote &note) {
        return addStickieFromRecord(ImportRecord::build(note, getUniqueName(), screenSize,
                                                        &ColourPalette::nearestColourName));
    });
    if (lines)
        Log::line(lines->join(QStringLiteral("; ")));
    return lines;
}

std::optional<QString> AppDelegate::restoreBackup(const QString &path)
{
    // The names already in the store are collected first, so a restored note can be checked
    // against them.
    QSet<QString> names;
    for (const QVariantMap &plist : getPlistsFromStoreInUse()) {
        if (auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name)))
            names.insert(*name);
    }
    const auto line = NoteBackup::restore(path, [&](QVariantMap plist) {
        // Nothing is overwritten: a note whose name is taken comes back as an extra note.
        const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
        if (!name || !NoteName::isSafe(*name) || names.contains(*name) || isNameTaken(*name))
            plist.insert(StickiePlistKey::name, getUniqueName());
        // The final name, original or replacement, is added, so a later record with the same name
        // in this backup gets a new one.
        names.insert(plist.value(StickiePlistKey::name).toString());
        return addStickieFromRecord(plist);
    });
    if (line)
        Log::line(*line);
    return line;
}

bool AppDelegate::addStickieFromRecord(const QVariantMap &plist)
{
    // Stored first, so a note is kept whatever becomes of its window; an open one then gets
    // its window with the next batch.
    const bool stored = defaults->integerForKey(DefaultsKey::notesLoadedFrom) == NoteStore::iCloud
                            ? saveStickieToiCloudStorage(plist)
                            : saveStickieToLocalStorage(plist);
    // A record that could not be stored gets no window either.
    if (!stored)
        return false;
    if (PlistValue::boolValue(plist.value(StickiePlistKey::visible))) {
        // Only the first append to an empty queue schedules a pass. For example, 60 visible notes
        // produce one timer, and the passes open 25, 25 and then 10.
        if (m_stickiesToOpen.isEmpty())
            QTimer::singleShot(0, this, &AppDelegate::openStickiesToOpen);
        m_stickiesToOpen.append(plist);
    }
    return true;
}

void AppDelegate::openStickiesToOpen()
{
    // A few windows a turn of the event loop: a thousand imported notes appear within a second
    // or two while the notes already open stay responsive.
    constexpr int windowsPerTurn = 25;
    const qsizetype count = std::min<qsizetype>(windowsPerTurn, m_stickiesToOpen.size());
    // Held true only around the batch, so the openings in it can be told apart from others.
    m_openingWithoutFocus = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariantMap plist = m_stickiesToOpen.takeFirst();
        implementStickieFromPlist(plist);
        // A record with neither an origin nor a relative position has no stored place. The window
        // just added at the back is placed and marked edited, so the save pass writes its
        // position.
        if (!plist.contains(StickiePlistKey::origin) &&
            !plist.contains(StickiePlistKey::relativePosition)) {
            placeNewStickie(*windowControllers->back());
            windowControllers->back()->window()->setDocumentEdited(true);
        }
    }
    m_openingWithoutFocus = false;
    // The pass schedules itself again until the queue is empty.
    if (!m_stickiesToOpen.isEmpty())
        QTimer::singleShot(0, this, &AppDelegate::openStickiesToOpen);
}
