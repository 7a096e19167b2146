/*
 * Answers commands sent by other launches of the app. answerLaunchRequest dispatches on the
 * command and returns nullopt when done, or a message for the asker. While a modal alert is open,
 * new-note, show and quit are held, and a single closed-alert listener replays them after a
 * zero-delay timer. showStickieNamed looks for the note among open windows first, then in the
 * local note file, then among the cloud records, and reopens it marked edited.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/Log.h"
#include "platform/ModalSession.h"
#include "platform/PropertyList.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QTimer>

#include <utility>

namespace {

// Shows, raises and makes key, so the note ends up in front and takes the keyboard.
void bringForward(StickieWindow *window)
{
    window->show();
    window->raise();
    window->becomeKey();
}

} // namespace

std::optional<QString> AppDelegate::answerLaunchRequest(const QString &command,
                                                        const QString &argument)
{
    // Only these three commands are held; toggle, hide-all and show-all run even while an alert is
    // open.
    const bool known = command == SingleInstance::newNoteCommand ||
                       command == SingleInstance::showCommand ||
                       command == SingleInstance::quitCommand;
    if (known && ModalSession::isOpen())
        return holdLaunchRequest(command, argument);
    if (command == SingleInstance::newNoteCommand) {
        // After the answer has gone out: laying out a long text must not keep the asker waiting.
        QTimer::singleShot(0, this, [this, argument] {
            // A null argument means no text was sent and becomes handleAnotherLaunch. An empty but
            // non-null string goes to newStickieWithText and gives a blank note.
            if (argument.isNull())
                handleAnotherLaunch();
            else
                newStickieWithText(argument);
        });
        return std::nullopt;
    }
    if (command == SingleInstance::showCommand)
        return showStickieNamed(argument);
    if (command == SingleInstance::toggleCommand) {
        toggleAllStickies();
        return std::nullopt;
    }
    if (command == SingleInstance::hideAllCommand) {
        hideAllStickies();
        return std::nullopt;
    }
    if (command == SingleInstance::showAllCommand) {
        showAllStickies();
        bringAllStickiesForward();
        return std::nullopt;
    }
    if (command == SingleInstance::quitCommand) {
        // After the answer has gone out; the asker waits for the process to end.
        QTimer::singleShot(0, this, &AppDelegate::terminate);
        return std::nullopt;
    }
    // Any other command gets this message back.
    return QStringLiteral("unknown command %1").arg(command);
}

std::optional<QString> AppDelegate::holdLaunchRequest(const QString &command,
                                                      const QString &argument)
{
    // Acting behind the alert would run a quit inside the alert's own event loop, where it is
    // lost, and open notes the user cannot reach until the alert is answered.
    m_heldLaunchRequests.append({command, argument});
    // A negative id means no listener is registered yet, so one is added only once, however many
    // requests are held.
    if (m_alertClosedListener < 0) {
        m_alertClosedListener = ModalSession::addClosedListener(
            [this] { QTimer::singleShot(0, this, &AppDelegate::runHeldLaunchRequests); });
    }
    Log::atVerbosity(1, QStringLiteral("%1 waits until the open alert is closed").arg(command));
    // Of the held commands, only quit answers with a message; the others report nothing.
    if (command == SingleInstance::quitCommand)
        return QStringLiteral("an alert is open in Notelark; it quits once the alert is closed");
    return std::nullopt;
}

void AppDelegate::runHeldLaunchRequests()
{
    if (ModalSession::isOpen())
        return; // another alert opened meanwhile; its closing runs them
    // The list is emptied before the replay, so requests held again during it, for example because
    // another alert opened, go into a fresh list rather than the one being walked.
    const auto held = std::exchange(m_heldLaunchRequests, {});
    for (const auto &[command, argument] : held) {
        // The asker was answered when the request was held, so a refusal now can only be logged.
        if (const auto refusal = answerLaunchRequest(command, argument))
            Log::line(*refusal);
    }
}

void AppDelegate::newStickieWithText(const QString &text)
{
    newStickie();
    // This relies on newStickie appending its controller to windowControllers.
    StickieWindowController *controller = windowControllers->back().get();
    // Empty text leaves a blank note that is not marked edited.
    if (!text.isEmpty()) {
        controller->setText(text);
        controller->setWindowTitle();
        // Text that came from outside is the user's and goes to the store at the next pass.
        controller->window()->setDocumentEdited(true);
    }
    bringForward(controller->window());
}

std::optional<QString> AppDelegate::showStickieNamed(const QString &name)
{
    showAllStickies();
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->stickieAutosaveName() != name)
                continue;
            StickieWindow *window = controller->window();
            // A hidden window is made visible, but its record still says hidden, so it is marked
            // edited.
            if (!window->isVisible())
                window->setDocumentEdited(true); // reopened: the record must say so
            bringForward(window);
            return std::nullopt;
        }
    }
    std::optional<QVariantMap> record;
    const qint64 loadedFrom = defaults->integerForKey(DefaultsKey::notesLoadedFrom);
    // A local lookup needs a name that NoteName::isSafe accepts. Otherwise no file is read, and
    // the command gets the no-note message.
    if (loadedFrom == NoteStore::local && NoteName::isSafe(name)) {
        const QString folder = getStickieDirectory();
        if (!folder.isNull())
            record = PropertyList::dictionaryWithContentsOfFile(folder + u'/' + name);
    } else if (loadedFrom == NoteStore::iCloud) {
        // Only this note is shown, not every version the store holds now.
        const auto plists = getPlistsFromiCloudStorage(CloudReading::aside);
        for (const QVariant &element : plists.value_or(QVariantList())) {
            const QVariantMap plist = element.toMap();
            if (PlistValue::stringValue(plist.value(StickiePlistKey::name)) == name)
                record = plist;
        }
    }
    if (!record)
        return QStringLiteral("no note is named %1").arg(name);
    // Name and visible are set on the record, so the window takes the requested name and opens
    // shown.
    record->insert(StickiePlistKey::name, name);
    record->insert(StickiePlistKey::visible, true);
    Log::atVerbosity(4, QStringLiteral("reopening %1 for the command line").arg(name));
    implementStickieFromPlist(*record);
    StickieWindow *window = windowControllers->back()->window();
    window->setDocumentEdited(true);
    bringForward(window);
    return std::nullopt;
}

void AppDelegate::bringAllStickiesForward()
{
    if (!windowControllers)
        return;
    // The last visible window raised is made key, so it takes the keyboard.
    StickieWindow *last = nullptr;
    for (const auto &controller : *windowControllers) {
        if (controller->isWindowLoaded() && controller->window()->isVisible()) {
            controller->window()->raise();
            last = controller->window();
        }
    }
    if (last)
        last->becomeKey();
}
