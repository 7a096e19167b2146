#pragma once

#include "browsers/NoteSearchManager.h"
#include "browsers/StickieDataManager.h"

#include <QObject>

class AppDelegate;

// The note manager and the search window of the running application, opened by their
// commands on the application menu.
class NoteBrowsers : public QObject
{
    Q_OBJECT
public:
    explicit NoteBrowsers(AppDelegate &app, QObject *parent = nullptr);

    StickieDataManager noteManager;
    NoteSearchManager search;
};
