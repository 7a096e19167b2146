/*
 * Applies colour and font choices to the active window. backgroundViewOf finds the painted
 * background of a note, preferences or console window. setColour sets the palette colour for a tag
 * on that background. For a note it marks the window edited, while the preferences and console
 * colours go to defaults instead. The font and text-colour panels act on the key note, and a
 * QPointer detects whether the note was deleted while the panel was open.
 */
#include "app/AppDelegate.h"

#include "note/ColourPalette.h"
#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/FontPanel.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

// The painted background of a window: a note's content view, or the background view that
// fills the preferences or console window. Other windows have none.
StickieBackgroundView *backgroundViewOf(QWidget *window)
{
    // The lookup tries a note's content view, then the window itself, then a direct child only; it
    // returns null when none is found.
    if (auto *note = qobject_cast<StickieWindow *>(window))
        return note->contentView();
    if (auto *view = qobject_cast<StickieBackgroundView *>(window))
        return view;
    return window->findChild<StickieBackgroundView *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void AppDelegate::setColour(int tag)
{
    QWidget *keyWindow = QApplication::activeWindow();
    // Nothing happens when no window is active.
    if (!keyWindow)
        return;
    const QString name = ColourPalette::colourNameForTag(tag);
    if (StickieBackgroundView *view = backgroundViewOf(keyWindow)) {
        view->setColour(name);
        keyWindow->update(); // the title strip follows the note's colour
        view->update();
    }
    const QWidget *consoleWindow = consoleOutputView ? consoleOutputView->window() : nullptr;
    // Only note windows are marked edited; for the preferences and console windows, the colour is
    // remembered in defaults below.
    if (keyWindow != prefsWindow && keyWindow != consoleWindow) {
        if (auto *note = qobject_cast<StickieWindow *>(keyWindow))
            note->setDocumentEdited(true);
    }
    if (keyWindow == prefsWindow)
        defaults->setObject(name, DefaultsKey::prefsColour);
    if (keyWindow == consoleWindow)
        defaults->setObject(name, DefaultsKey::consoleColour);
}

QString AppDelegate::keyWindowColour() const
{
    QWidget *keyWindow = QApplication::activeWindow();
    const StickieBackgroundView *view = keyWindow ? backgroundViewOf(keyWindow) : nullptr;
    // An empty string is returned when there is no active window or it has no background view.
    return view ? view->colour() : QString();
}

void AppDelegate::showFontPanel()
{
    // The QPointer becomes null if the controller is deleted during the modal panel, which the
    // check below relies on.
    QPointer<StickieWindowController> controller = keyStickieController();
    if (!controller || !controller->textView)
        return;
    const auto font = m_platform.fontPanel.chooseFont(controller->textView->font());
    // The note may have gone while the panel was open (a store switch reloads every note).
    if (!font || !controller)
        return;
    controller->setFont(*font);
    controller->window()->setDocumentEdited(true);
}

void AppDelegate::showTextColourPanel()
{
    QPointer<StickieWindowController> controller = keyStickieController();
    if (!controller || !controller->textView)
        return;
    const QColor current = controller->textView->palette().color(QPalette::Text);
    const auto colour = m_platform.fontPanel.chooseColour(current);
    if (!colour || !controller)
        return;
    // The chosen colour is archived through KeyedArchive before it is handed to the controller.
    controller->setFontColour(KeyedArchive::archiveColour(*colour));
    controller->window()->setDocumentEdited(true);
}
