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

SingleInstance::Reply AppDelegate::answerImportRequest(const QString &command,
                                                       const QString &argument)
{
    if (command == SingleInstance::importCommand) {
        const auto lines = importNotes(argument);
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
    return answerLaunchRequest(command, argument);
}

std::optional<QStringList> AppDelegate::importNotes(const QString &source)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const std::optional<QSizeF> screenSize =
        screen ? std::optional<QSizeF>(screen->geometry().size()) : std::nullopt;
    m_openingWithoutFocus = true;
    const auto lines = NoteImport::importFrom(source, [&](const ImportedNote &note) {
        return addStickieFromRecord(ImportRecord::build(note, getUniqueName(), screenSize,
                                                        &ColourPalette::nearestColourName));
    });
    m_openingWithoutFocus = false;
    if (lines)
        Log::line(lines->join(QStringLiteral("; ")));
    return lines;
}

std::optional<QString> AppDelegate::restoreBackup(const QString &path)
{
    QSet<QString> names;
    for (const QVariantMap &plist : getPlistsFromStoreInUse()) {
        if (auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name)))
            names.insert(*name);
    }
    m_openingWithoutFocus = true;
    const auto line = NoteBackup::restore(path, [&](QVariantMap plist) {
        // Nothing is overwritten: a note whose name is taken comes back as an extra note.
        const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
        if (!name || !NoteName::isSafe(*name) || names.contains(*name) || isNameTaken(*name))
            plist.insert(StickiePlistKey::name, getUniqueName());
        names.insert(plist.value(StickiePlistKey::name).toString());
        return addStickieFromRecord(plist);
    });
    m_openingWithoutFocus = false;
    if (line)
        Log::line(*line);
    return line;
}

bool AppDelegate::addStickieFromRecord(const QVariantMap &plist)
{
    if (!PlistValue::boolValue(plist.value(StickiePlistKey::visible))) {
        // A closed note has no window: it goes to the store as it is.
        if (defaults->integerForKey(DefaultsKey::notesLoadedFrom) == NoteStore::iCloud)
            return saveStickieToiCloudStorage(plist);
        return saveStickieToLocalStorage(plist);
    }
    implementStickieFromPlist(plist);
    StickieWindowController &controller = *windowControllers->back();
    if (!plist.contains(StickiePlistKey::origin) &&
        !plist.contains(StickiePlistKey::relativePosition))
        placeNewStickie(controller);
    // Stored at the next pass, in whichever store is in use.
    controller.window()->setDocumentEdited(true);
    return true;
}
