/*
 * Routes standard error into the console window and shows that window. pipeOutputToConsole colours
 * the console background from defaults and makes the text view transparent over it. It creates the
 * ConsoleDisplay once and starts a StandardErrorPipe whose chunks are passed to the display.
 * showConsole places the window only when it is hidden, then brings it forward.
 */
#include "app/AppDelegate.h"

#include "app/ConsoleDisplay.h"
#include "note/StickieBackgroundView.h"
#include "platform/Log.h"
#include "platform/StandardErrorPipe.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>

void AppDelegate::pipeOutputToConsole()
{
    if (!consoleOutputView)
        return;
    QWidget *consoleWindow = consoleOutputView->window();
    if (auto *background = qobject_cast<StickieBackgroundView *>(consoleWindow)) {
        background->setColour(defaults->stringForKey(DefaultsKey::consoleColour));
        background->update();
    }
    QPalette palette = consoleOutputView->palette();
    // With a transparent base and no auto-fill, the painted background shows through the text
    // view.
    palette.setColor(QPalette::Base, Qt::transparent);
    consoleOutputView->setPalette(palette);
    consoleOutputView->viewport()->setAutoFillBackground(false);

    if (!m_consoleDisplay)
        m_consoleDisplay = std::make_unique<ConsoleDisplay>();
    m_consoleDisplay->setView(consoleOutputView);
    pipe.reset(); // a second call replaces the redirection rather than stacking another
    auto redirection = std::make_unique<StandardErrorPipe>(STDERR_FILENO);
    // m_consoleDisplay is created only once, so the pointer captured by the callback stays the one
    // later calls reuse.
    ConsoleDisplay *display = m_consoleDisplay.get();
    // If the start fails, pipe stays empty, because the previous redirection was already reset.
    if (!redirection->start(
            this, [display](const QList<QByteArray> &chunks) { display->displayChunks(chunks); })) {
        Log::line(QStringLiteral("unable to redirect standard error into the console"));
        return;
    }
    pipe = std::move(redirection);
}

void AppDelegate::showConsole()
{
    if (!consoleOutputView)
        return;
    QWidget *consoleWindow = consoleOutputView->window();
    // Placement happens only for a hidden window, so an open console keeps its position.
    if (!consoleWindow->isVisible())
        WindowPlacement::placeForCaller(*consoleWindow, QApplication::activeWindow());
    consoleWindow->show();
    consoleWindow->raise();
    consoleWindow->activateWindow();
}
