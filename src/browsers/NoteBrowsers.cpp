/*
 * Creates the note manager and the search window, and connects their commands on the application
 * menu to each one's showManager.
 */
#include "NoteBrowsers.h"

#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"

#include <QAction>

NoteBrowsers::NoteBrowsers(AppDelegate &app, QObject *parent)
    : QObject(parent), noteManager(app), search(app)
{
    ApplicationMenu &menu = app.applicationMenu();
    connect(menu.noteManagerAction, &QAction::triggered, &noteManager,
            &StickieDataManager::showManager);
    connect(menu.searchAction, &QAction::triggered, &search, &NoteSearchManager::showManager);
}
