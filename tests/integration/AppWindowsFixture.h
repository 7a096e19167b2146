#pragma once

#include "PreferencesFixture.h"

#include "browsers/NoteBrowsers.h"

#include <QApplication>

#include <functional>
#include <memory>

// Every window of the application besides the notes, wired as main wires them, each opened the
// way its command opens it.
class AppWindowsFixture : public PreferencesFixture
{
protected:
    struct AppWindow {
        const char *name;
        std::function<QWidget *(AppWindowsFixture &)> open;
    };

    void launchWithWindows()
    {
        launch();
        browsers = std::make_unique<NoteBrowsers>(harness.app());
    }

    void TearDown() override
    {
        browsers.reset();
        PreferencesFixture::TearDown();
    }

    static const std::vector<AppWindow> &appWindows()
    {
        static const std::vector<AppWindow> windows = {
            {"Preferences",
             [](AppWindowsFixture &f) -> QWidget * {
                 f.harness.app().showPreferences();
                 return f.preferences.get();
             }},
            {"Console",
             [](AppWindowsFixture &f) -> QWidget * {
                 f.harness.app().showConsole();
                 return f.console.get();
             }},
            {"Note Manager",
             [](AppWindowsFixture &f) -> QWidget * {
                 f.browsers->noteManager.showManager();
                 return f.browsers->noteManager.mainWindow;
             }},
            {"Search",
             [](AppWindowsFixture &f) -> QWidget * {
                 f.browsers->search.showManager();
                 return f.browsers->search.mainWindow;
             }},
        };
        return windows;
    }

    // Opens the window and gives it the keyboard, as the desktop does for a window it maps.
    QWidget *openWithKeyboard(const AppWindow &window)
    {
        QWidget *opened = window.open(*this);
        QApplication::setActiveWindow(opened);
        return opened;
    }

    // Where a key typed now arrives.
    static QWidget *keyReceiver(QWidget *window)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == window ? focus : window;
    }

    std::unique_ptr<NoteBrowsers> browsers;
};
