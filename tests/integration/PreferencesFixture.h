/*
 * A gtest fixture that builds the preferences and console windows around an AppHarness
 * application, the way the application's startup wires them. launch opens both windows before
 * starting the harness, so the windows already exist when the application comes up. signIn gives
 * the harness's cloud platform a token and points it at the fixture's in-memory store, and
 * storeRecords fills that store with notes. Tests that loop over cases call TearDown themselves to
 * drop the windows before relaunching.
 */
#pragma once

#include "AppHarness.h"
#include "MemoryKeyValueStore.h"
#include "QStringPrinter.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/FolderChooser.h"
#include "platform/StandardErrorPipe.h"
#include "platform/UserDefaults.h"
#include "prefs/ConsoleWindow.h"
#include "prefs/PreferencesWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// Hands out queued answers in order and counts every call in shown; once answers is empty, each
// further call returns no folder.
class ScriptedFolderChooser : public FolderChooser
{
public:
    std::optional<QString> chooseFolder(const QString &) override
    {
        ++shown;
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<QString>> answers;
    int shown = 0;
};

// The application with its preferences and console windows, as main wires them.
class PreferencesFixture : public ::testing::Test
{
protected:
    // Destroys the console first and then the preferences window; tests also call this between
    // cases before a relaunch.
    void TearDown() override
    {
        console.reset();
        preferences.reset();
    }

    void openWindows()
    {
        preferences = std::make_unique<PreferencesWindow>(harness.app(), folders);
        console = std::make_unique<ConsoleWindow>(harness.app());
    }

    // Tests pass nullopt when they have already written the store option into the defaults
    // themselves.
    void launch(std::optional<qint64> storeOption = AppHarness::NoteStoreLocal)
    {
        openWindows();
        harness.launch(storeOption);
    }

    void signIn()
    {
        // After this the cloud has an account token, and its store is this fixture's store, so
        // whatever storeRecords puts there is what a cloud load finds.
        harness.platform.cloud.token = QByteArrayLiteral("account-token");
        harness.platform.cloud.store = &store;
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    // The embargo that follows a load from the cloud store runs out.
    void releaseEmbargo() { harness.platform.scheduler.advanceBy(0.5); }

    // Showing the window and making it active makes it the key window, which is the note the
    // transparency code keeps opaque.
    static void makeKey(QWidget *window)
    {
        window->show();
        QApplication::setActiveWindow(window);
    }

    QStringList textsOnScreen()
    {
        QStringList texts;
        for (StickieWindowController *controller : harness.visibleControllers())
            texts.append(controller->getText());
        // Sorted so that comparisons do not depend on the order of the visible controllers.
        texts.sort();
        return texts;
    }

    void storeRecords(const QList<QVariantMap> &records)
    {
        QVariantList list;
        for (const QVariantMap &record : records)
            list.append(record);
        // Replaces any earlier notesArray value, so each call sets the whole cloud note list.
        store.values.insert(QStringLiteral("notesArray"), list);
    }

    // Members are destroyed in reverse order: the windows go first, then the harness, and the
    // store the harness points to outlives it.
    MemoryKeyValueStore store;
    ScriptedFolderChooser folders;
    AppHarness harness;
    std::unique_ptr<PreferencesWindow> preferences;
    std::unique_ptr<ConsoleWindow> console;
};
